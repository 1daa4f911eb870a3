#pragma once

#include "net/http/rate_limiter.h"
#include "net/network_state/local_subnets.h"

#include <QString>

namespace Glintpane {

// What an announcement may cost before it is believed. Anyone on the network can send a
// UDP announcement or a DNS-SD answer at no cost, naming any address; each may lead to a
// "hello" and to lines in the network log. So one is taken only for an address on one of
// this device's own subnets (never a call to a host elsewhere), and at most kPerMinute for
// each address: a flood from one host neither floods the log nor the network.
class AnnouncementGate
{
public:
    static constexpr int kPerMinute = 12;

    explicit AnnouncementGate(LocalSubnets::Reader readAddresses,
                              RateLimiter::Clock clock = &std::chrono::steady_clock::now);

    // Whether an announcement for `ip` is taken; it then counts against that address.
    bool admits(const QString &ip);

private:
    LocalSubnets m_local;
    RateLimiter m_rate;
};

} // namespace Glintpane
