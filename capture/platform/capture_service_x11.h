#pragma once

#include "capture/platform/capture_service.h"

#include <QImage>

#include <memory>

namespace Glintpane {

class CaptureSessionX11;

// Screen capture on an X11 desktop: monitors as the server's RandR lists them at the
// moment of the count or the grab (MonitorLayoutX11), the active window, the pointer
// through XFixes. Each capture grabs and encodes on a worker
// thread, through a private Xlib connection and buffer that the service's captures
// share (CaptureSessionX11), so neither a slow grab (no shared memory on a remote
// display) nor the encoding ever holds up the event loop. A Wayland session is
// refused: X11 would see only its own windows there.
class CaptureServiceX11 : public CaptureService
{
public:
    CaptureServiceX11();
    ~CaptureServiceX11() override;

    QCoro::Task<bool> captureScreen(QString imagePath, CaptureTarget target) override;
    QCoro::Task<std::optional<QByteArray>> captureImage(CaptureTarget target) override;
    QCoro::Task<bool> isCaptureAllowed() override;
    QCoro::Task<bool> requestCaptureAccess() override;
    void openCapturePrefs() override;
    int monitorCount() const override;

    // The pixels that captureScreen writes. Throws CaptureError; safe on any thread.
    QImage grab(const CaptureTarget &target);
    // The monitors of DISPLAY's X screen that RandR lists now, asked through a short
    // connection of its own (0, after logging why, when the display cannot be reached).
    static int currentMonitorCount();

private:
    static bool isWaylandSession();

    // Shared with the workers, so that a capture outlives the service if it must.
    std::shared_ptr<CaptureSessionX11> m_session;
};

} // namespace Glintpane
