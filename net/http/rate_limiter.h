#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>

namespace Glintpane {

// The tokens one sender has left and when they were last refilled.
struct RateBucket
{
    qint64 tokens = 0;
    std::chrono::steady_clock::time_point lastRefill;
};

// A token bucket per key (the sender's address): a fresh key may make `limit` requests at
// once, then the bucket refills at `limit` tokens per window. A bucket untouched for two
// windows is forgotten, so the map holds only recent senders.
class RateLimiter
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RateLimiter(int limit, std::chrono::seconds window = std::chrono::seconds(60),
                         Clock clock = &std::chrono::steady_clock::now);

    // True when the request may proceed; it then takes one token.
    bool allowRequest(const QString &key);

    int limit() const { return m_limit; }
    qsizetype bucketCount() const { return m_buckets.size(); }

private:
    const int m_limit;
    const std::chrono::microseconds m_window;
    const Clock m_clock;
    QHash<QString, RateBucket> m_buckets;
};

} // namespace Glintpane
