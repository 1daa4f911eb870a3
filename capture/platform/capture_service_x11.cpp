#include "capture/platform/capture_service_x11.h"

#include "capture/platform/capture_session_x11.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/monitor_layout_x11.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QCoroFuture>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace Glintpane {

namespace {

const Logger &captureLog()
{
    static const Logger &logger = Loggers::captureService();
    return logger;
}

// The worker's part of a capture; answers the error's text, empty on success.
QString captureToFile(const std::shared_ptr<CaptureSessionX11> &session, const QString &imagePath,
                      const CaptureTarget &target)
{
    try {
        session->captureToFile(imagePath, target);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// The bytes, or the error's text.
struct EncodedCapture
{
    QByteArray png;
    QString error;
};

EncodedCapture captureToMemory(const std::shared_ptr<CaptureSessionX11> &session, const CaptureTarget &target)
{
    try {
        return {session->captureToMemory(target), {}};
    } catch (const std::exception &e) {
        return {{}, QString::fromUtf8(e.what())};
    }
}

} // namespace

CaptureServiceX11::CaptureServiceX11() : m_session(std::make_shared<CaptureSessionX11>())
{
}

CaptureServiceX11::~CaptureServiceX11() = default;

QCoro::Task<bool> CaptureServiceX11::captureScreen(QString imagePath, CaptureTarget target)
{
    QString error;
    if (isWaylandSession()) {
        error = QStringLiteral("This is a Wayland session; X11 cannot capture its screen");
    } else {
        // A named future: g++ 12 destroys the temporaries of a co_await expression twice.
        const QFuture<QString> captured = QtConcurrent::run(captureToFile, m_session, imagePath, target);
        error = co_await captured;
    }
    if (!error.isEmpty()) {
        captureLog().warning(QStringLiteral("Screen capture failed"), error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QByteArray>> CaptureServiceX11::captureImage(CaptureTarget target)
{
    EncodedCapture captured;
    if (isWaylandSession()) {
        captured.error = QStringLiteral("This is a Wayland session; X11 cannot capture its screen");
    } else {
        const QFuture<EncodedCapture> capturing = QtConcurrent::run(captureToMemory, m_session, target);
        captured = co_await capturing;
    }
    if (!captured.error.isEmpty()) {
        captureLog().warning(QStringLiteral("Screen capture failed"), captured.error);
        co_return std::nullopt;
    }
    co_return std::move(captured.png);
}

QImage CaptureServiceX11::grab(const CaptureTarget &target)
{
    return m_session->grab(target);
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
    return isWaylandSession() ? 0 : currentMonitorCount();
}

int CaptureServiceX11::currentMonitorCount()
{
    // A connection of its own: the captures' one may be held by a grab on a worker.
    try {
        DisplayConnectionX11 connection;
        return MonitorLayoutX11(connection).count();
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

} // namespace Glintpane
