#pragma once

#include <QImage>
#include <QRect>

class DisplayConnectionX11;

// Copies a rectangle of the root window into an image, in the display's own pixels.
// Where the server runs on this computer it writes the pixels straight into shared
// memory (MIT-SHM); elsewhere the plain GetImage request carries them through the
// connection, several times slower.
class ScreenGrabberX11
{
public:
    enum class Method { Automatic, PlainOnly };

    explicit ScreenGrabberX11(DisplayConnectionX11 &connection, Method method = Method::Automatic);

    // An image of Format_RGB32. The area must lie within the root window.
    // Throws CaptureError.
    QImage grab(const QRect &area);

    // Whether the last grab went through shared memory.
    bool usedSharedMemory() const { return m_usedSharedMemory; }

private:
    bool grabShared(const QRect &area, QImage &result);
    QImage grabPlain(const QRect &area);

    DisplayConnectionX11 &m_connection;
    Method m_method;
    bool m_usedSharedMemory = false;
};
