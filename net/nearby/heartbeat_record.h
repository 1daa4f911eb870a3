#pragma once

#include <QtGlobal>

#include <optional>

// Heartbeat bookkeeping of one peer, by the fingerprint as the peer reported it. Times
// are microseconds since the epoch.
struct HeartbeatRecord
{
    std::optional<qint64> lastSuccess;
    std::optional<qint64> lastUdpSeen;
    std::optional<qint64> lastMdnsSeen;
    std::optional<qint64> lastCheck;
    int failures = 0;

    // The later of the two presence marks.
    std::optional<qint64> latestPresence() const
    {
        if (lastUdpSeen && lastMdnsSeen)
            return qMax(*lastUdpSeen, *lastMdnsSeen);
        return lastUdpSeen ? lastUdpSeen : lastMdnsSeen;
    }
};

// Which presence mark an announcement sets.
enum class PresenceSource { udp, mdns };
