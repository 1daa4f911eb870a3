#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace Glintpane {

// The pace below which a receive session's uploads end it (ReceiveSessionWatchdog).
struct ReceiveSessionFloor
{
    qint64 bytesPerSecond = 1024;
    std::chrono::milliseconds window = std::chrono::seconds(30);
};

// Closes a receive session that has gone quiet: every activity of the watched session
// restarts its clock, and a tick every 30 seconds that finds it idle for 120 seconds or
// more hands its id to `onExpired`. So a session ends 120 to 150 seconds after its last
// activity, whatever the peer does.
//
// A session whose uploads go on trickling is not quiet, yet it holds the one receive
// session, and so every other peer's captures, as long as its sender likes. So from its
// first accepted upload until its files are all final, a session must also keep the
// floor's pace: a tick that finds a floor window or more behind it in which the
// session's uploads together wrote less than the floor's bytes per second ends the
// session as if it were idle. The floor is a hundredth of what the slowest working LAN
// carries, so an honest sender never meets it; one that trickles meets it 30 to 60
// seconds after it starts.
class ReceiveSessionWatchdog : public QObject
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Expired = std::function<void(const QString &sessionId)>;

    static constexpr std::chrono::microseconds idleLimit{119'999'999};

    ReceiveSessionWatchdog(Expired onExpired, Clock clock = &std::chrono::steady_clock::now,
                           std::chrono::milliseconds interval = std::chrono::seconds(30),
                           ReceiveSessionFloor floor = {}, QObject *parent = nullptr);

    // Watches the session from now on (it replaces any other) and starts the ticks.
    void markActivity(const QString &sessionId);
    // An upload of the session was accepted: activity, and the floor holds from now on.
    void markUploadStarted(const QString &sessionId);
    // The session's uploads wrote this many more bytes: activity, counted for the floor.
    void markReceived(const QString &sessionId, qint64 bytes);
    // Every file of the session is final: only the idle time counts from now on.
    void markUploadsEnded(const QString &sessionId);
    // Forgets the session and stops the ticks; nothing when another one is watched.
    void stop(const QString &sessionId);
    // One look at the watched session, as the timer takes it.
    void tick();

    std::optional<QString> watchedSession() const { return m_watched; }
    bool isTicking() const { return m_timer.isActive(); }

private:
    bool fellBelowFloor(std::chrono::steady_clock::time_point now);

    Expired m_onExpired;
    Clock m_clock;
    const ReceiveSessionFloor m_floor;
    QTimer m_timer;
    std::optional<QString> m_watched;
    std::optional<std::chrono::steady_clock::time_point> m_lastActivity;
    // The floor's current window: since when, and the bytes written in it.
    std::optional<std::chrono::steady_clock::time_point> m_windowStart;
    qint64 m_windowBytes = 0;
};

} // namespace Glintpane
