#pragma once

#include "net/http/rate_limiter.h"
#include "net/network_state/local_subnets.h"

#include <QString>

namespace Glintpane {

// What an announcement may cost before it is believed. Anyone on the network can send a
// UDP announcement or a DNS-SD answer at no cost, naming any address; each may lead to a
// "hello" and to lines in the network log. So one is taken only when both its sender and
// the address it names are other hosts on this device's own subnets (never this device
// itself, nor a host elsewhere), and at most kPerMinute a minute for each sender and for
// each named address: a flood from one host neither floods the log nor the network, and
// a host's DNS-SD records, however many, together cost what its UDP announcements do.
class AnnouncementGate
{
public:
    static constexpr int kPerMinute = 12;

    explicit AnnouncementGate(LocalSubnets::Reader readAddresses,
                              RateLimiter::Clock clock = &std::chrono::steady_clock::now);

    // Whether an announcement that `sender` made naming `candidate` (the same address
    // for UDP) is taken; it then counts against both.
    bool admits(const QString &sender, const QString &candidate);

private:
    LocalSubnets m_local;
    RateLimiter m_senders;
    RateLimiter m_candidates;
};

} // namespace Glintpane
