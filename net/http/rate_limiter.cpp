#include "net/http/rate_limiter.h"

#include <algorithm>

namespace Glintpane {

using std::chrono::duration_cast;
using std::chrono::microseconds;

RateLimiter::RateLimiter(int limit, std::chrono::seconds window, Clock clock)
    : m_limit(limit), m_window(window), m_clock(std::move(clock))
{
}

bool RateLimiter::allowRequest(const QString &key)
{
    const auto now = m_clock();
    m_buckets.removeIf([&](const auto &entry) { return now - entry.value().lastRefill > 2 * m_window; });

    auto found = m_buckets.find(key);
    if (found == m_buckets.end()) {
        found = m_buckets.insert(key, RateBucket{m_limit, now});
    } else {
        const qint64 elapsed = duration_cast<microseconds>(now - found->lastRefill).count();
        const qint64 earned = m_limit * elapsed / m_window.count();
        // Below one whole token the refill time stays, so partial credit keeps accruing.
        if (earned >= 1) {
            found->tokens = std::min<qint64>(m_limit, std::max<qint64>(0, found->tokens + earned));
            found->lastRefill = now;
        }
    }
    if (found->tokens < 1) {
        return false;
    }
    --found->tokens;
    return true;
}

} // namespace Glintpane
