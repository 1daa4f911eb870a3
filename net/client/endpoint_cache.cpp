#include "net/client/endpoint_cache.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/network_log_notifier.h"
#include "core/records/device.h"
#include "core/state/container.h"

#include <algorithm>

namespace Glintpane {

namespace {

// The observed map is dropped whole once it outgrows this, so a scan of many
// addresses cannot make it grow without bound.
constexpr qsizetype observedLimit = 255;

} // namespace

EndpointCache::EndpointCache(Clock clock, NetworkLog networkLog) : m_clock(std::move(clock))
{
    setNetworkLog(std::move(networkLog));
}

QString EndpointCache::endpointKey(const QString &host, int port)
{
    return host.toLower() + u':' + QString::number(port);
}

void EndpointCache::setNetworkLog(NetworkLog networkLog)
{
    if (!networkLog)
        networkLog = [](const QString &line) { Loggers::network().info(line); };
    m_networkLog = std::move(networkLog);
}

void EndpointCache::purgeExpiredExpectations(std::chrono::steady_clock::time_point now)
{
    for (auto endpoint = m_expected.begin(); endpoint != m_expected.end();) {
        endpoint->removeIf([now](const Expiries::iterator &pin) { return pin.value() < now; });
        endpoint = endpoint->isEmpty() ? m_expected.erase(endpoint) : std::next(endpoint);
    }
}

void EndpointCache::expectFingerprint(const QString &fingerprint, const QString &host, int port)
{
    const auto now = m_clock();
    purgeExpiredExpectations(now);
    m_expected[endpointKey(host, port)][fingerprint.toLower()] = now + pinLifetime;
}

void EndpointCache::pinTargetFingerprint(const Device &device)
{
    expectFingerprint(device.fingerprint, device.ip, int(device.port));
}

std::optional<QString> EndpointCache::observedFingerprint(const QString &host, int port) const
{
    const auto found = m_observed.constFind(endpointKey(host, port));
    if (found == m_observed.constEnd())
        return std::nullopt;
    return *found;
}

bool EndpointCache::matchesObservedFingerprint(const QString &host, int port,
                                               const QString &claimedFingerprint) const
{
    return claimMatchesHandshake(host, port, QString(), claimedFingerprint);
}

bool EndpointCache::claimMatchesHandshake(const QString &host, int port, const QString &shownFingerprint,
                                          const QString &claimedFingerprint) const
{
    const std::optional<QString> shown = shownFingerprint.isEmpty()
                                             ? observedFingerprint(host, port)
                                             : std::optional(shownFingerprint.toLower());
    if (!shown)
        return false;
    if (*shown == claimedFingerprint.toLower())
        return true;
    m_networkLog(
        QStringLiteral("[TCP] Certificate fingerprint mismatch from %1: expected DTO %2, observed TLS %3")
            .arg(host, claimedFingerprint, *shown));
    return false;
}

bool EndpointCache::checkPeerCertificate(const QString &fingerprint, const QString &key)
{
    const QString seen = fingerprint.toLower();
    if (m_observed.size() > observedLimit)
        m_observed.clear();
    m_observed.insert(key, seen);

    const auto endpoint = m_expected.find(key);
    if (endpoint == m_expected.end())
        return true;
    const auto now = m_clock();
    endpoint->removeIf([now](const Expiries::iterator &pin) { return pin.value() < now; });
    if (endpoint->isEmpty()) {
        m_expected.erase(endpoint);
        return true;
    }
    return endpoint->contains(seen);
}

QStringList EndpointCache::expectedFingerprints(const QString &key) const
{
    QStringList pinned;
    const auto endpoint = m_expected.constFind(key);
    if (endpoint == m_expected.constEnd())
        return pinned;
    const auto now = m_clock();
    for (auto pin = endpoint->cbegin(); pin != endpoint->cend(); ++pin) {
        if (!(pin.value() < now))
            pinned.append(pin.key());
    }
    std::sort(pinned.begin(), pinned.end());
    return pinned;
}

const ValueSlot<std::shared_ptr<EndpointCache>> endpointCacheProvider{
    "endpointCacheProvider", [](Container &container) {
        // The container outlives every slot it holds.
        return std::make_shared<EndpointCache>(
            std::chrono::steady_clock::now,
            [&container](const QString &line) { container.notifier(networkLogProvider).addLog(line); });
    }};

} // namespace Glintpane
