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
// its screen. The portal offers neither a window of our choice nor a say over the
// pointer: a window capture fails, and the pointer shows as the portal decides.
// A portal that is missing, refuses or does not answer in time fails the capture.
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

    // The part of `desktop` that shows screens[monitor]; screens are Qt's screen
    // geometries (logical pixels), whose bounding box the picture shows at one scale.
    // Throws CaptureError when the picture is not of that desktop.
    static QImage cutOutMonitor(const QImage &desktop, const QList<QRect> &screens, int monitor);
    // Qt's screens in its own order, the order a peer's monitor index counts.
    static QList<QRect> screenGeometries();

private:
    // Shared with the requests under way, so that one outlives the service if it must.
    std::shared_ptr<PortalScreenshots> m_portal;
};

} // namespace Glintpane
