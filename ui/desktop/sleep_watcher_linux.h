#pragma once

#include "ui/desktop/sleep_watcher.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <memory>

namespace Glintpane {

class SigtermNotifierLinux;

// The power events of a Linux desktop: logind's PrepareForSleep and PrepareForShutdown
// on the system bus, and SIGTERM. A "delay" inhibitor is held while awake, so that the
// system waits with sleep and shutdown until the handler has finished (logind's
// InhibitDelayMaxSec bounds the wait); it is released then, and taken again after
// waking. Without a system bus or logind only SIGTERM is watched.
class SleepWatcherLinux : public QObject, public SleepWatcher
{
    Q_OBJECT

public:
    explicit SleepWatcherLinux(QDBusConnection systemBus, QObject *parent = nullptr);
    ~SleepWatcherLinux() override;

    void install(Handler handler) override;

    bool holdsInhibitor() const { return m_inhibitor.isValid(); }

Q_SIGNALS:
    // Each time the inhibitor has been taken; for whoever needs to know it is in place.
    void inhibitorTaken();

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);

private:
    void watchLogind();
    QCoro::Task<void> takeInhibitor();
    // Runs the handler; with `release` the inhibitor is let go once it has finished.
    QCoro::Task<void> handle(QString event, bool release);

    QDBusConnection m_bus;
    Handler m_handler;
    QDBusUnixFileDescriptor m_inhibitor;
    bool m_taking = false;
    std::unique_ptr<SigtermNotifierLinux> m_sigterm;
};

} // namespace Glintpane
