#pragma once

#include "net/nearby/nearby_clock.h"

#include <QtGlobal>

#include <optional>

namespace Glintpane {

// Heartbeat bookkeeping of one peer, by the fingerprint as the peer reported it.
struct HeartbeatRecord
{
    std::optional<NearbyTime> lastSuccess;
    std::optional<NearbyTime> lastUdpSeen;
    std::optional<NearbyTime> lastMdnsSeen;
    std::optional<NearbyTime> lastCheck;
    int failures = 0;

    // The later of the two presence marks.
    std::optional<NearbyTime> latestPresence() const
    {
        if (lastUdpSeen && lastMdnsSeen)
            return qMax(*lastUdpSeen, *lastMdnsSeen);
        return lastUdpSeen ? lastUdpSeen : lastMdnsSeen;
    }
};

// Which presence mark an announcement sets.
enum class PresenceSource { udp, mdns };

} // namespace Glintpane
