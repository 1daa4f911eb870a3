#include "net/client/call_timer.h"

#include <algorithm>

namespace Glintpane {

namespace {

constexpr std::chrono::milliseconds longestStep = std::chrono::hours(24);

} // namespace

CallTimer::CallTimer(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_deadline.hasExpired())
            Q_EMIT expired();
        else
            arm();
    });
}

void CallTimer::start(std::chrono::milliseconds span)
{
    m_deadline = QDeadlineTimer(span);
    arm();
}

void CallTimer::stop()
{
    m_timer.stop();
}

void CallTimer::arm()
{
    const auto left = std::chrono::milliseconds(m_deadline.remainingTime());
    m_timer.start(std::clamp(left, std::chrono::milliseconds(0), longestStep));
}

} // namespace Glintpane
