#include "capture/platform/capture_service_x11.h"

#include "capture/platform/active_window_x11.h"
#include "capture/platform/capture_error.h"
#include "capture/platform/cursor_overlay_x11.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/monitor_layout_x11.h"
#include "capture/platform/png_file_writer.h"
#include "capture/platform/screen_grabber_x11.h"
#include "core/logging/logger.h"

#include <QCoroFuture>
#include <QGuiApplication>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const Logger &captureLog()
{
    static const Logger logger(QStringLiteral("CaptureService"));
    return logger;
}

// The worker's part of a capture; answers the error's text, empty on success.
QString captureToFile(const QString &imagePath, bool includeCursor, int modeOrMonitor,
                      const QStringList &screenNames)
{
    try {
        PngFileWriter::write(CaptureServiceX11::grab(includeCursor, modeOrMonitor, screenNames), imagePath);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

QCoro::Task<bool> CaptureServiceX11::captureScreen(QString imagePath, bool includeCursor, int modeOrMonitor)
{
    QString error;
    if (modeOrMonitor < ActiveWindow) {
        error = QStringLiteral("There is no monitor %1").arg(modeOrMonitor);
    } else if (isWaylandSession()) {
        error = QStringLiteral("This is a Wayland session; X11 cannot capture its screen");
    } else {
        error = co_await QtConcurrent::run(captureToFile, imagePath, includeCursor, modeOrMonitor,
                                           applicationScreenNames());
    }
    if (!error.isEmpty()) {
        captureLog().warning(QStringLiteral("Screen capture failed"), error);
        co_return false;
    }
    co_return true;
}

QImage CaptureServiceX11::grab(bool includeCursor, int modeOrMonitor, const QStringList &screenNames)
{
    DisplayConnectionX11 connection;
    const QRect area = modeOrMonitor == ActiveWindow
                           ? ActiveWindowX11::area(connection)
                           : MonitorLayoutX11(connection, screenNames).area(modeOrMonitor);
    QImage image = ScreenGrabberX11(connection).grab(area);
    if (includeCursor && !CursorOverlayX11::draw(connection, image, area.topLeft()))
        captureLog().warning(
            QStringLiteral("The pointer could not be drawn: the display does not tell its image"));
    return image;
}

QCoro::Task<bool> CaptureServiceX11::isCaptureAllowed()
{
    co_return true;
}

QCoro::Task<bool> CaptureServiceX11::requestCaptureAccess()
{
    co_return true;
}

void CaptureServiceX11::openCapturePrefs()
{
}

int CaptureServiceX11::monitorCount() const
{
    if (isWaylandSession())
        return 0;
    const QStringList names = applicationScreenNames();
    if (!names.isEmpty())
        return static_cast<int>(names.size());
    try {
        DisplayConnectionX11 connection;
        return MonitorLayoutX11(connection, {}).count();
    } catch (const std::exception &e) {
        captureLog().warning(QStringLiteral("The monitors could not be counted"),
                             QString::fromUtf8(e.what()));
        return 0;
    }
}

bool CaptureServiceX11::isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           (qGuiApp && QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

QStringList CaptureServiceX11::applicationScreenNames()
{
    // The index that a peer asks for counts the screens this application announces,
    // and Qt lists them in its own order (the primary first), not RandR's.
    QStringList names;
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        for (const QScreen *screen : QGuiApplication::screens())
            names.append(screen->name());
    }
    return names;
}
