#pragma once

#include "net/http/rate_limiter.h"

namespace Glintpane {

// The per-sender limits of the peer routes, per minute: "info" 60, "pair" 10, and 20 that
// "capture" and "pre-upload" share. The other routes are not limited.
struct PeerRateLimiters
{
    explicit PeerRateLimiters(const RateLimiter::Clock &clock = &std::chrono::steady_clock::now)
        : info(60, std::chrono::seconds(60), clock), pair(10, std::chrono::seconds(60), clock),
          captureAndUpload(20, std::chrono::seconds(60), clock)
    {
    }

    RateLimiter info;
    RateLimiter pair;
    RateLimiter captureAndUpload;
};

} // namespace Glintpane
