#pragma once

#include "capture/platform/capture_service.h"

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QRect>

#include <chrono>
#include <memory>

namespace Glintpane {

struct PortalScreenshots;

// Screen capture in a Wayland session, where no client may read the screen itself:
// the desktop portal (org.freedesktop.portal.Screenshot on the session bus) takes a
// picture of the whole desktop without asking anything (the portal's own permission
// prompt the first time aside), and a monitor is cut out of it by the geometry Qt gives
// its screen, at the monitor's own pixel size. The portal offers neither a window of our
// choice nor a say over the pointer: a window capture fails, and the pointer shows as
// the portal decides. A portal that is missing, refuses or does not answer in time
// fails the capture.
class CaptureServicePortal : public CaptureService
{
public:
    struct Timeouts
    {
        // For the portal to take the request.
        std::chrono::milliseconds call{10000};
        // For its picture; the first one may wait for the user to allow screenshots.
        std::chrono::milliseconds answer{60000};
    };

    explicit CaptureServicePortal(QDBusConnection bus = QDBusConnection::sessionBus());
    CaptureServicePortal(QDBusConnection bus, Timeouts timeouts);
    ~CaptureServicePortal() override;

    QCoro::Task<bool> captureScreen(QString imagePath, CaptureTarget target) override;
    QCoro::Task<bool> isCaptureAllowed() override;
    QCoro::Task<bool> requestCaptureAccess() override;
    void openCapturePrefs() override;
    int monitorCount() const override;

    // The portal's picture of the desktop as a file (its own), decoded; throws
    // CaptureError. One request at a time: some portals write every picture to the
    // same file.
    QCoro::Task<QImage> grabDesktop();

    // A screen as Qt gives it: its place on the desktop in logical pixels, and how many
    // of its own pixels make one logical pixel.
    struct Screen
    {
        QRect geometry;
        double scale = 1;
    };

    // The part of `desktop` that shows screens[monitor], at that monitor's own pixel
    // size (its logical size times its own scale). The portal draws the whole desktop
    // (the screens' bounding box) at one scale, that of its densest screen, so a less
    // dense screen comes out enlarged: it is brought back to its own size, an area
    // average of each block of pixels that stands for one of its own (exact where the
    // portal enlarged by repeating pixels). A picture drawn at less than the monitor's own
    // scale is kept as it is. Throws CaptureError when the picture is not of that desktop.
    static QImage cutOutMonitor(const QImage &desktop, const QList<Screen> &screens, int monitor);
    // Qt's screens in its own order, the order a peer's monitor index counts.
    static QList<Screen> screens();

private:
    // Shared with the requests under way, so that one outlives the service if it must.
    std::shared_ptr<PortalScreenshots> m_portal;
};

} // namespace Glintpane
