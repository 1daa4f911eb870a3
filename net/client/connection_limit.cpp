#include "net/client/connection_limit.h"

#include <QTimer>

namespace Glintpane {

// Waits in line for the place of a call that ends, which is handed over as it is.
struct ConnectionLimit::Turn
{
    ConnectionLimit *limit;
    QString endpointKey;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { limit->m_waiting[endpointKey].append(waiting); }
    void await_resume() const noexcept {}
};

ConnectionLimit::ConnectionLimit(int perEndpoint) : m_perEndpoint(perEndpoint)
{
}

QCoro::Task<ConnectionLimit::Place> ConnectionLimit::enter(std::shared_ptr<ConnectionLimit> limit,
                                                           QString endpointKey)
{
    int &active = limit->m_active[endpointKey];
    if (active < limit->m_perEndpoint)
        ++active;
    else
        co_await Turn{limit.get(), endpointKey};
    co_return Place(limit, std::move(endpointKey));
}

void ConnectionLimit::leave(const QString &endpointKey)
{
    const auto waiting = m_waiting.find(endpointKey);
    if (waiting != m_waiting.end()) {
        const std::coroutine_handle<> next = waiting->takeFirst();
        if (waiting->isEmpty())
            m_waiting.erase(waiting);
        // On a turn of its own: the call that ended is still unwinding.
        QTimer::singleShot(0, this, [next] { next.resume(); });
        return;
    }
    const auto found = m_active.find(endpointKey);
    if (found != m_active.end() && --*found <= 0)
        m_active.erase(found);
}

ConnectionLimit::Place::Place(std::shared_ptr<ConnectionLimit> limit, QString endpointKey)
    : m_limit(std::move(limit)), m_endpointKey(std::move(endpointKey))
{
}

ConnectionLimit::Place::Place(Place &&other) noexcept
    : m_limit(std::move(other.m_limit)), m_endpointKey(std::move(other.m_endpointKey))
{
}

ConnectionLimit::Place &ConnectionLimit::Place::operator=(Place &&other) noexcept
{
    if (this != &other) {
        if (m_limit)
            m_limit->leave(m_endpointKey);
        m_limit = std::move(other.m_limit);
        m_endpointKey = std::move(other.m_endpointKey);
    }
    return *this;
}

ConnectionLimit::Place::~Place()
{
    if (m_limit)
        m_limit->leave(m_endpointKey);
}

} // namespace Glintpane
