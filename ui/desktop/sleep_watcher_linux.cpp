#include "ui/desktop/sleep_watcher_linux.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "ui/desktop/sigterm_notifier_linux.h"

#include <QCoreApplication>
#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusReply>
#include <QPointer>

namespace Glintpane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

const Logger &sleepLog()
{
    static const Logger &log = Loggers::sleepWatcher();
    return log;
}

} // namespace

SleepWatcherLinux::SleepWatcherLinux(QDBusConnection systemBus, QObject *parent)
    : QObject(parent), m_bus(std::move(systemBus))
{
}

SleepWatcherLinux::~SleepWatcherLinux() = default;

void SleepWatcherLinux::install(Handler handler)
{
    m_handler = std::move(handler);
    try {
        m_sigterm = std::make_unique<SigtermNotifierLinux>();
        connect(m_sigterm.get(), &SigtermNotifierLinux::terminateRequested, this,
                [this] { handle(kTerminateApp, false); });
    } catch (const std::exception &error) {
        sleepLog().warning(QStringLiteral("Failed to watch SIGTERM"), QString::fromUtf8(error.what()));
    }
    watchLogind();
}

void SleepWatcherLinux::watchLogind()
{
    if (!m_bus.isConnected()) {
        sleepLog().warning(QStringLiteral("Failed to watch sleep and wake"),
                           QStringLiteral("no system bus: ") + m_bus.lastError().message());
        return;
    }
    const bool sleepWatched = m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"),
                                            this, SLOT(onPrepareForSleep(bool)));
    const bool shutdownWatched =
        m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                      SLOT(onPrepareForShutdown(bool)));
    if (!sleepWatched || !shutdownWatched) {
        sleepLog().warning(QStringLiteral("Failed to watch sleep and wake"), m_bus.lastError().message());
        return;
    }
    takeInhibitor();
}

QCoro::Task<void> SleepWatcherLinux::takeInhibitor()
{
    if (m_taking || m_inhibitor.isValid())
        co_return;
    m_taking = true;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:shutdown") << QCoreApplication::applicationName()
         << QStringLiteral("Tells nearby devices that this computer leaves") << QStringLiteral("delay");
    QPointer<SleepWatcherLinux> self(this);
    const QDBusReply<QDBusUnixFileDescriptor> reply = co_await m_bus.asyncCall(call);
    if (!self)
        co_return;
    m_taking = false;
    if (!reply.isValid()) {
        sleepLog().warning(QStringLiteral("Failed to take the sleep inhibitor"), reply.error().message());
        co_return;
    }
    m_inhibitor = reply.value();
    Q_EMIT inhibitorTaken();
}

QCoro::Task<void> SleepWatcherLinux::handle(QString event, bool release)
{
    QPointer<SleepWatcherLinux> self(this);
    try {
        if (m_handler)
            co_await m_handler(event);
    } catch (const std::exception &error) {
        sleepLog().warning(QStringLiteral("Failed to handle sleep event ") + event,
                           QString::fromUtf8(error.what()));
    }
    // Closing our copy of the descriptor lets the system go on.
    if (self && release)
        m_inhibitor = QDBusUnixFileDescriptor();
}

void SleepWatcherLinux::onPrepareForSleep(bool start)
{
    if (start) {
        handle(kSleep, true);
    } else {
        takeInhibitor();
        handle(kWokeUp, false);
    }
}

void SleepWatcherLinux::onPrepareForShutdown(bool start)
{
    if (start)
        handle(kTerminateApp, true);
    else
        takeInhibitor(); // the shutdown was cancelled
}

} // namespace Glintpane
