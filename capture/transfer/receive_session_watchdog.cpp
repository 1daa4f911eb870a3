#include "capture/transfer/receive_session_watchdog.h"

namespace Glintpane {

ReceiveSessionWatchdog::ReceiveSessionWatchdog(Expired onExpired, Clock clock,
                                               std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_onExpired(std::move(onExpired)), m_clock(std::move(clock))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &ReceiveSessionWatchdog::tick);
}

void ReceiveSessionWatchdog::markActivity(const QString &sessionId)
{
    m_watched = sessionId;
    m_lastActivity = m_clock();
    if (!m_timer.isActive())
        m_timer.start();
}

void ReceiveSessionWatchdog::stop(const QString &sessionId)
{
    if (m_watched != sessionId)
        return;
    m_watched.reset();
    m_lastActivity.reset();
    m_timer.stop();
}

void ReceiveSessionWatchdog::tick()
{
    if (!m_watched || !m_lastActivity)
        return;
    if (m_clock() - *m_lastActivity > idleLimit)
        m_onExpired(*m_watched);
}

} // namespace Glintpane
