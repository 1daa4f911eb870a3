#pragma once

#include "core/records/capture_target.h"

#include <QImage>

#include <memory>
#include <mutex>

namespace Glintpane {

class DisplayConnectionX11;
class ScreenGrabberX11;

// What the captures of one capture service share: a private Xlib connection and the
// grabber with its shared-memory buffer, kept from one capture to the next so that a
// capture pays neither for a new connection nor for a new segment. Captures take turns
// (the buffer holds one picture); the connection is opened again when DISPLAY names
// another display, and everything goes with this object. Any thread.
class CaptureSessionX11
{
public:
    CaptureSessionX11();
    ~CaptureSessionX11();

    // Grabs the target's monitor or the active window, with the pointer drawn in when
    // it asks, and writes it as PNG to imagePath, straight from the grab's buffer. The
    // monitor is looked up in the RandR list that the server gives this connection at
    // the time of the grab. Throws CaptureError.
    void captureToFile(const QString &imagePath, const CaptureTarget &target);
    // The bytes of the file that captureToFile writes.
    QByteArray captureToMemory(const CaptureTarget &target);
    // The pixels that captureToFile writes, in an image of their own.
    QImage grab(const CaptureTarget &target);

private:
    // Runs use(image) on a grab that lives in the shared buffer, under the lock.
    template <typename Use> void withGrab(const CaptureTarget &target, const Use &use);
    void connect();

    std::mutex m_mutex;
    std::unique_ptr<DisplayConnectionX11> m_connection;
    std::unique_ptr<ScreenGrabberX11> m_grabber;
};

} // namespace Glintpane
