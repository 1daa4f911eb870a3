#pragma once

#include <QImage>
#include <QRect>

#include <memory>

struct _XImage;

namespace Glintpane {

class DisplayConnectionX11;

// Copies a rectangle of the root window into an image, in the display's own pixels.
// Where the server runs on this computer it writes the pixels straight into shared
// memory (MIT-SHM); elsewhere the plain GetImage request carries them through the
// connection, several times slower. The shared segment stays attached between grabs
// (a new one must first be faulted in by the server, which costs more than the grab
// itself) and is made again only when an area needs more room than it has; it goes
// with the grabber, which lives no longer than its connection.
class ScreenGrabberX11
{
public:
    enum class Method { Automatic, PlainOnly };

    explicit ScreenGrabberX11(DisplayConnectionX11 &connection, Method method = Method::Automatic);
    ~ScreenGrabberX11();
    ScreenGrabberX11(const ScreenGrabberX11 &) = delete;
    ScreenGrabberX11 &operator=(const ScreenGrabberX11 &) = delete;

    // An image of Format_RGB32 (its alpha bytes unset). Where the display's pixels are
    // already in that layout, the image is the grabber's own buffer, without a copy: it
    // is valid until the next grab or the grabber's end, and copy() keeps it longer.
    // The area must lie within the root window. Throws CaptureError.
    QImage grab(const QRect &area);

    // Whether the last grab went through shared memory.
    bool usedSharedMemory() const { return m_usedSharedMemory; }
    // How many shared segments this grabber has made so far.
    int segmentsMade() const { return m_segmentsMade; }

private:
    struct SharedSegment;
    struct ImageDeleter
    {
        void operator()(_XImage *image) const;
    };

    bool grabShared(const QRect &area);
    bool ensureSegment(size_t bytes);
    void releaseSegment();
    void grabPlain(const QRect &area);

    DisplayConnectionX11 &m_connection;
    Method m_method;
    bool m_sharedUnavailable = false;
    bool m_usedSharedMemory = false;
    int m_segmentsMade = 0;
    std::unique_ptr<SharedSegment> m_segment;
    // The last grab's image header; its pixels are the segment's or Xlib's own.
    std::unique_ptr<_XImage, ImageDeleter> m_image;
};

} // namespace Glintpane
