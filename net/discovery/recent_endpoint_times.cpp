#include "net/discovery/recent_endpoint_times.h"

namespace Glintpane {

RecentEndpointTimes::RecentEndpointTimes(Clock::duration lifetime, qsizetype capacity)
    : m_lifetime(lifetime), m_capacity(qMax<qsizetype>(1, capacity))
{
}

void RecentEndpointTimes::record(const QString &endpoint, Clock::time_point at)
{
    if (const auto found = m_index.constFind(endpoint); found != m_index.constEnd())
        erase(*found);
    m_index.insert(endpoint, m_byAge.insert(m_byAge.end(), Entry{endpoint, at}));
    dropExpired(at);
    while (m_index.size() > m_capacity)
        erase(m_byAge.begin());
}

std::optional<RecentEndpointTimes::Clock::time_point> RecentEndpointTimes::lastTime(const QString &endpoint,
                                                                                    Clock::time_point now)
{
    dropExpired(now);
    const auto found = m_index.constFind(endpoint);
    if (found == m_index.constEnd())
        return std::nullopt;
    return (*found)->at;
}

void RecentEndpointTimes::dropExpired(Clock::time_point now)
{
    while (!m_byAge.empty() && now - m_byAge.front().at > m_lifetime)
        erase(m_byAge.begin());
}

void RecentEndpointTimes::erase(std::list<Entry>::iterator it)
{
    m_index.remove(it->endpoint);
    m_byAge.erase(it);
}

} // namespace Glintpane
