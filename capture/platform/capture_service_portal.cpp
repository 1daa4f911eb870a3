#include "capture/platform/capture_service_portal.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/png_file_writer.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <optional>

namespace Glintpane {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

const Logger &captureLog()
{
    static const Logger &logger = Loggers::captureService();
    return logger;
}

// The answer of one portal request: its Response signal, or the end of the wait.
class PortalAnswer : public QObject
{
    Q_OBJECT

public:
    explicit PortalAnswer(std::chrono::milliseconds timeout)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(timeout);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            Q_EMIT ended();
        });
        m_timer.start();
    }

    bool hasEnded() const { return m_code.has_value() || m_timedOut; }
    bool timedOut() const { return m_timedOut; }
    uint code() const { return m_code.value_or(2); }
    QVariantMap results() const { return m_results; }

public Q_SLOTS:
    void take(uint code, const QVariantMap &results)
    {
        if (hasEnded())
            return;
        m_timer.stop();
        m_code = code;
        m_results = results;
        Q_EMIT ended();
    }

Q_SIGNALS:
    void ended();

private:
    QTimer m_timer;
    std::optional<uint> m_code;
    QVariantMap m_results;
    bool m_timedOut = false;
};

// Where the portal puts the request object for a handle token (so that we listen there
// before asking: the answer may come before the call returns).
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

bool listen(QDBusConnection &bus, const QString &path, PortalAnswer *answer)
{
    return bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"),
                       QStringLiteral("ua{sv}"), answer, SLOT(take(uint, QVariantMap)));
}

void stopListening(QDBusConnection &bus, const QString &path, PortalAnswer *answer)
{
    bus.disconnect(kPortalService, path, kRequestInterface, QStringLiteral("Response"),
                   QStringLiteral("ua{sv}"), answer, SLOT(take(uint, QVariantMap)));
}

// The picture the portal wrote, decoded; the file goes when it is a scratch copy in the
// temporary folder (where other users could read it).
QImage readPortalPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    const QString folder = QFileInfo(path).absolutePath();
    if (folder == QDir::tempPath() || folder == QLatin1String("/tmp"))
        QFile::remove(path);
    if (image.isNull())
        throw CaptureError(
            QStringLiteral("The portal's picture %1 cannot be read: %2").arg(path, reader.errorString()));
    return image;
}

// The worker's part of a capture; answers the error's text, empty on success.
QString writeMonitor(const QImage &desktop, const QList<CaptureServicePortal::Screen> &screens, int monitor,
                     const QString &imagePath)
{
    try {
        PngFileWriter::write(CaptureServicePortal::cutOutMonitor(desktop, screens, monitor), imagePath);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Each block of factor x factor pixels becomes their average, rounded.
QImage averageBlocks(const QImage &picture, int factor)
{
    const QImage source =
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage result(source.width() / factor, source.height() / factor, source.format());
    const int block = factor * factor;
    for (int y = 0; y < result.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            int sums[4] = {};
            for (int dy = 0; dy < factor; ++dy) {
                const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y * factor + dy));
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb pixel = in[x * factor + dx];
                    sums[0] += qRed(pixel);
                    sums[1] += qGreen(pixel);
                    sums[2] += qBlue(pixel);
                    sums[3] += qAlpha(pixel);
                }
            }
            const auto mean = [block](int sum) { return (sum + block / 2) / block; };
            out[x] = qRgba(mean(sums[0]), mean(sums[1]), mean(sums[2]), mean(sums[3]));
        }
    }
    return result;
}

std::optional<QImage> decode(const QString &path, QString *error)
{
    try {
        return readPortalPicture(path);
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

} // namespace

// What the service's requests share: the bus, the time-outs and the one-at-a-time gate.
struct PortalScreenshots : QObject
{
    Q_OBJECT

public:
    PortalScreenshots(QDBusConnection bus, CaptureServicePortal::Timeouts timeouts)
        : bus(std::move(bus)), timeouts(timeouts)
    {
    }

    QDBusConnection bus;
    CaptureServicePortal::Timeouts timeouts;
    bool busy = false;

Q_SIGNALS:
    void released();
};

CaptureServicePortal::CaptureServicePortal(QDBusConnection bus)
    : CaptureServicePortal(std::move(bus), Timeouts{})
{
}

CaptureServicePortal::CaptureServicePortal(QDBusConnection bus, Timeouts timeouts)
    : m_portal(std::make_shared<PortalScreenshots>(std::move(bus), timeouts))
{
}

CaptureServicePortal::~CaptureServicePortal() = default;

QCoro::Task<bool> CaptureServicePortal::captureScreen(QString imagePath, CaptureTarget target)
{
    QString error;
    const QList<Screen> screens = CaptureServicePortal::screens();
    const std::optional<qint64> monitor = target.grabbedMonitor();
    if (!monitor) {
        error = QStringLiteral("The desktop portal cannot capture a single window");
    } else if (*monitor < 0 || *monitor >= screens.size()) {
        error = QStringLiteral("There is no monitor %1").arg(*monitor);
    } else {
        if (target.includeCursor)
            captureLog().fine(QStringLiteral("The desktop portal decides whether the pointer shows"));
        std::optional<QImage> desktop;
        try {
            desktop = co_await grabDesktop();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (desktop) {
            // A named future: g++ 12 destroys the temporaries of a co_await expression twice.
            const QFuture<QString> written =
                QtConcurrent::run(writeMonitor, *desktop, screens, int(*monitor), imagePath);
            error = co_await written;
        }
    }
    if (!error.isEmpty()) {
        captureLog().warning(QStringLiteral("Screen capture failed"), error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<QImage> CaptureServicePortal::grabDesktop()
{
    // The service may go while we wait; what we use lives in the shared state.
    const std::shared_ptr<PortalScreenshots> portal = m_portal;
    while (portal->busy)
        co_await qCoro(portal.get(), &PortalScreenshots::released);
    portal->busy = true;
    QString error;
    QString file;
    {
        const QString token =
            QStringLiteral("glintpane%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
        QString path = requestPath(portal->bus, token);
        PortalAnswer answer(portal->timeouts.answer);
        bool listening = listen(portal->bus, path, &answer);

        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
            QStringLiteral("Screenshot"));
        const QVariantMap options{{QStringLiteral("handle_token"), token},
                                  {QStringLiteral("modal"), false},
                                  {QStringLiteral("interactive"), false}};
        call << QString() << options;
        QDBusPendingCallWatcher watcher(
            portal->bus.asyncCall(call, static_cast<int>(portal->timeouts.call.count())));
        if (!watcher.isFinished())
            co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            error = QStringLiteral("The desktop portal did not take the screenshot request: %1")
                        .arg(reply.error().message());
        } else {
            // An older portal chooses the request's path itself.
            const QString handle = reply.value().path();
            if (handle != path) {
                if (listening)
                    stopListening(portal->bus, path, &answer);
                path = handle;
                listening = listen(portal->bus, path, &answer);
            }
            if (!listening)
                error = QStringLiteral("Cannot listen for the desktop portal's answer: %1")
                            .arg(portal->bus.lastError().message());
            else if (!answer.hasEnded())
                co_await qCoro(&answer, &PortalAnswer::ended);
        }
        if (error.isEmpty()) {
            if (answer.timedOut()) {
                QDBusMessage close = QDBusMessage::createMethodCall(kPortalService, path, kRequestInterface,
                                                                    QStringLiteral("Close"));
                portal->bus.asyncCall(close);
                error = QStringLiteral("The desktop portal gave no screenshot within %1 s")
                            .arg(std::chrono::duration<double>(portal->timeouts.answer).count());
            } else if (answer.code() == 1) {
                // The portal's dialog was dismissed, or denied by the user.
                error = QStringLiteral("The screenshot was cancelled in the desktop portal");
            } else if (answer.code() != 0) {
                // 2: any other end, a permission the portal keeps refused among them.
                error = QStringLiteral("The desktop portal could not take the screenshot (answer %1)")
                            .arg(answer.code());
            } else {
                const QUrl uri(answer.results().value(QStringLiteral("uri")).toString());
                file = uri.isLocalFile() ? uri.toLocalFile() : QString();
                if (file.isEmpty())
                    error = QStringLiteral("The desktop portal's answer names no file: \"%1\"")
                                .arg(uri.toString());
            }
        }
        if (listening)
            stopListening(portal->bus, path, &answer);
    }
    std::optional<QImage> image;
    if (error.isEmpty()) {
        // Read before the next request, which may write the same file.
        const QFuture<std::optional<QImage>> decoded = QtConcurrent::run(decode, file, &error);
        image = co_await decoded;
    }
    portal->busy = false;
    // Queued: a waiter resumed here would run inside this coroutine's frame.
    QMetaObject::invokeMethod(portal.get(), &PortalScreenshots::released, Qt::QueuedConnection);
    if (!image)
        throw CaptureError(error);
    co_return *image;
}

QImage CaptureServicePortal::cutOutMonitor(const QImage &desktop, const QList<Screen> &screens, int monitor)
{
    if (monitor < 0 || monitor >= screens.size())
        throw CaptureError(QStringLiteral("There is no monitor %1").arg(monitor));
    QRect area;
    for (const Screen &screen : screens)
        area |= screen.geometry;
    // The portal draws the desktop at one scale (that of its densest monitor); any
    // other shape means it is not this desktop, and a cut-out would show the wrong place.
    const double scaleX = double(desktop.width()) / area.width();
    const double scaleY = double(desktop.height()) / area.height();
    if (desktop.isNull() || std::abs(scaleX - scaleY) * std::min(area.width(), area.height()) > 1.0)
        throw CaptureError(QStringLiteral("The portal's picture (%1x%2) does not show the desktop (%3x%4)")
                               .arg(desktop.width())
                               .arg(desktop.height())
                               .arg(area.width())
                               .arg(area.height()));
    const Screen &shown = screens.at(monitor);
    const QRect screen = shown.geometry.translated(-area.topLeft());
    const QRect pixels(QPoint(std::lround(screen.left() * scaleX), std::lround(screen.top() * scaleY)),
                       QPoint(std::lround((screen.right() + 1) * scaleX) - 1,
                              std::lround((screen.bottom() + 1) * scaleY) - 1));
    const QImage cut = desktop.copy(pixels & desktop.rect());
    const QSize own(std::lround(screen.width() * shown.scale), std::lround(screen.height() * shown.scale));
    if (own.isEmpty() || cut.width() <= own.width() || cut.height() <= own.height())
        return cut;
    if (cut.width() % own.width() == 0 && cut.height() % own.height() == 0 &&
        cut.width() / own.width() == cut.height() / own.height())
        return averageBlocks(cut, cut.width() / own.width());
    return cut.scaled(own, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QList<CaptureServicePortal::Screen> CaptureServicePortal::screens()
{
    QList<Screen> screens;
    if (qGuiApp) {
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append({screen->geometry(), screen->devicePixelRatio()});
    }
    return screens;
}

QCoro::Task<bool> CaptureServicePortal::isCaptureAllowed()
{
    co_return true;
}

QCoro::Task<bool> CaptureServicePortal::requestCaptureAccess()
{
    co_return true;
}

void CaptureServicePortal::openCapturePrefs()
{
}

int CaptureServicePortal::monitorCount() const
{
    return static_cast<int>(screens().size());
}

} // namespace Glintpane

#include "capture_service_portal.moc"
