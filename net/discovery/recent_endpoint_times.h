#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <list>
#include <optional>

namespace Glintpane {

// When each endpoint ("ip:port") was last verified. Announcements name their own source
// addresses, so anyone on the network can make up endpoints by the thousand: the map
// keeps at most `capacity` entries and forgets each after `lifetime`, dropping the
// oldest first when full. A dropped entry only costs one more verification.
class RecentEndpointTimes
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr qsizetype kDefaultCapacity = 1024;
    static constexpr std::chrono::seconds kDefaultLifetime{60};

    explicit RecentEndpointTimes(Clock::duration lifetime = kDefaultLifetime,
                                 qsizetype capacity = kDefaultCapacity);

    void record(const QString &endpoint, Clock::time_point at);
    // The last recorded time, or none when never recorded, expired or dropped.
    std::optional<Clock::time_point> lastTime(const QString &endpoint, Clock::time_point now);
    qsizetype size() const { return m_index.size(); }

private:
    struct Entry
    {
        QString endpoint;
        Clock::time_point at;
    };

    void dropExpired(Clock::time_point now);
    void erase(std::list<Entry>::iterator it);

    Clock::duration m_lifetime;
    qsizetype m_capacity;
    std::list<Entry> m_byAge; // oldest first
    QHash<QString, std::list<Entry>::iterator> m_index;
};

} // namespace Glintpane
