#include "capture/platform/capture_session_x11.h"

#include "capture/platform/active_window_x11.h"
#include "capture/platform/cursor_overlay_x11.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/monitor_layout_x11.h"
#include "capture/platform/png_file_writer.h"
#include "capture/platform/screen_grabber_x11.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"

namespace Glintpane {

CaptureSessionX11::CaptureSessionX11() = default;

CaptureSessionX11::~CaptureSessionX11()
{
    // The segment is detached through the connection, so it goes first.
    m_grabber.reset();
    m_connection.reset();
}

void CaptureSessionX11::connect()
{
    if (m_connection && m_connection->name() == qgetenv("DISPLAY")) {
        m_connection->readRootArea();
        return;
    }
    m_grabber.reset();
    m_connection.reset();
    m_connection = std::make_unique<DisplayConnectionX11>();
    m_grabber = std::make_unique<ScreenGrabberX11>(*m_connection);
}

template <typename Use> void CaptureSessionX11::withGrab(const CaptureTarget &target, const Use &use)
{
    std::lock_guard lock(m_mutex);
    connect();
    DisplayConnectionX11 &connection = *m_connection;
    const std::optional<qint64> monitor = target.grabbedMonitor();
    const QRect area =
        monitor ? MonitorLayoutX11(connection).area(*monitor) : ActiveWindowX11::area(connection);
    QImage image = m_grabber->grab(area);
    if (target.includeCursor && !CursorOverlayX11::draw(connection, image, area.topLeft()))
        Loggers::captureService().warning(
            QStringLiteral("The pointer could not be drawn: the display does not tell its image"));
    use(image);
}

void CaptureSessionX11::captureToFile(const QString &imagePath, const CaptureTarget &target)
{
    withGrab(target, [&imagePath](const QImage &image) { PngFileWriter::write(image, imagePath); });
}

QByteArray CaptureSessionX11::captureToMemory(const CaptureTarget &target)
{
    QByteArray png;
    withGrab(target, [&png](const QImage &image) { png = PngFileWriter::encode(image); });
    return png;
}

QImage CaptureSessionX11::grab(const CaptureTarget &target)
{
    QImage copy;
    withGrab(target, [&copy](const QImage &image) { copy = image.copy(); });
    return copy;
}

} // namespace Glintpane
