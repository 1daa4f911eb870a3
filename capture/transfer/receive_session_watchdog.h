#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace Glintpane {

// Closes a receive session that has gone quiet: every activity of the watched session
// restarts its clock, and a tick every 30 seconds that finds it idle for 120 seconds or
// more hands its id to `onExpired`. So a session ends 120 to 150 seconds after its last
// activity, whatever the peer does.
class ReceiveSessionWatchdog : public QObject
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Expired = std::function<void(const QString &sessionId)>;

    static constexpr std::chrono::microseconds idleLimit{119'999'999};

    ReceiveSessionWatchdog(Expired onExpired, Clock clock = &std::chrono::steady_clock::now,
                           std::chrono::milliseconds interval = std::chrono::seconds(30),
                           QObject *parent = nullptr);

    // Watches the session from now on (it replaces any other) and starts the ticks.
    void markActivity(const QString &sessionId);
    // Forgets the session and stops the ticks; nothing when another one is watched.
    void stop(const QString &sessionId);
    // One look at the watched session, as the timer takes it.
    void tick();

    std::optional<QString> watchedSession() const { return m_watched; }
    bool isTicking() const { return m_timer.isActive(); }

private:
    Expired m_onExpired;
    Clock m_clock;
    QTimer m_timer;
    std::optional<QString> m_watched;
    std::optional<std::chrono::steady_clock::time_point> m_lastActivity;
};

} // namespace Glintpane
