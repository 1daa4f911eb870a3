#include "capture/transfer/receive_session_watchdog.h"

namespace Glintpane {

ReceiveSessionWatchdog::ReceiveSessionWatchdog(Expired onExpired, Clock clock,
                                               std::chrono::milliseconds interval, ReceiveSessionFloor floor,
                                               QObject *parent)
    : QObject(parent), m_onExpired(std::move(onExpired)), m_clock(std::move(clock)), m_floor(floor)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &ReceiveSessionWatchdog::tick);
}

void ReceiveSessionWatchdog::markActivity(const QString &sessionId)
{
    if (m_watched != sessionId) {
        m_windowStart.reset();
        m_windowBytes = 0;
    }
    m_watched = sessionId;
    m_lastActivity = m_clock();
    if (!m_timer.isActive())
        m_timer.start();
}

void ReceiveSessionWatchdog::markUploadStarted(const QString &sessionId)
{
    markActivity(sessionId);
    if (!m_windowStart)
        m_windowStart = m_lastActivity;
}

void ReceiveSessionWatchdog::markReceived(const QString &sessionId, qint64 bytes)
{
    markActivity(sessionId);
    m_windowBytes += bytes;
}

void ReceiveSessionWatchdog::markUploadsEnded(const QString &sessionId)
{
    if (m_watched != sessionId)
        return;
    m_windowStart.reset();
    m_windowBytes = 0;
}

void ReceiveSessionWatchdog::stop(const QString &sessionId)
{
    if (m_watched != sessionId)
        return;
    m_watched.reset();
    m_lastActivity.reset();
    m_windowStart.reset();
    m_windowBytes = 0;
    m_timer.stop();
}

void ReceiveSessionWatchdog::tick()
{
    if (!m_watched || !m_lastActivity)
        return;
    const std::chrono::steady_clock::time_point now = m_clock();
    if (now - *m_lastActivity > idleLimit || fellBelowFloor(now))
        m_onExpired(*m_watched);
}

// A window that is over is judged and the next one starts.
bool ReceiveSessionWatchdog::fellBelowFloor(std::chrono::steady_clock::time_point now)
{
    if (!m_windowStart || now - *m_windowStart < m_floor.window)
        return false;
    const double seconds = std::chrono::duration<double>(now - *m_windowStart).count();
    if (double(m_windowBytes) < double(m_floor.bytesPerSecond) * seconds)
        return true;
    m_windowStart = now;
    m_windowBytes = 0;
    return false;
}

} // namespace Glintpane
