#include "net/nearby/endpoint_verifier.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/client/endpoint_cache.h"
#include "net/discovery/completion_latch.h"

#include <QPointer>

namespace Glintpane {

EndpointVerifier::EndpointVerifier(Hooks hooks) : m_hooks(std::move(hooks))
{
}

EndpointVerifier::~EndpointVerifier() = default;

QCoro::Task<std::optional<Device>>
EndpointVerifier::verify(QString ip, quint16 port, std::optional<QString> fingerprint, Attempts attempts)
{
    const QPointer<EndpointVerifier> self(this);
    const QString key = EndpointCache::endpointKey(ip, port);
    if (const std::shared_ptr<CompletionLatch> pending = m_pending.value(key)) {
        co_await pending->wait();
        if (!self)
            co_return std::nullopt;
        const std::optional<Device> listed = m_hooks.listedAt(ip);
        if (!listed)
            co_return std::nullopt;
        co_return matchingListed(listed, fingerprint);
    }
    const NearbyTime at = m_hooks.now();
    if (const std::optional<Device> listed = m_hooks.listedAt(ip); listed && listed->port == port) {
        const std::optional<NearbyTime> last = m_times.lastTime(key, at);
        if (last && at - *last < kWindow)
            co_return matchingListed(listed, fingerprint);
    }
    const auto latch = std::make_shared<CompletionLatch>();
    m_pending.insert(key, latch);
    m_times.record(key, at);
    auto first = hello(key, ip, port, fingerprint);
    std::optional<Device> result = co_await std::move(first);
    if (attempts == Attempts::retried) {
        for (const std::chrono::milliseconds pause : kRetryPauses) {
            if (result || !self)
                break;
            auto waiting = m_hooks.pause(pause);
            co_await std::move(waiting);
            if (!self)
                break;
            if (const std::optional<Device> listed = m_hooks.listedAt(ip); listed && listed->port == port) {
                result = matchingListed(listed, fingerprint);
                break;
            }
            if (!m_hooks.mayRetry(ip))
                break;
            m_times.record(key, m_hooks.now());
            auto again = hello(key, ip, port, fingerprint);
            result = co_await std::move(again);
        }
    }
    if (self && m_pending.value(key) == latch)
        m_pending.remove(key);
    latch->finish();
    co_return result;
}

QCoro::Task<std::optional<Device>> EndpointVerifier::hello(QString key, QString ip, quint16 port,
                                                           std::optional<QString> fingerprint)
{
    try {
        auto reply = m_hooks.hello(std::move(ip), port, std::move(fingerprint));
        co_return co_await std::move(reply);
    } catch (const std::exception &e) {
        static const Logger &logger = Loggers::nearbyDevices();
        logger.fine([&] { return QStringLiteral("Verification of %1 failed").arg(key); },
                    QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

std::optional<Device> EndpointVerifier::matchingListed(const std::optional<Device> &listed,
                                                       const std::optional<QString> &announced) const
{
    if (!listed || !announced || listed->fingerprint.compare(*announced, Qt::CaseInsensitive) == 0)
        return listed;
    m_hooks.log(
        QStringLiteral("[TCP] Ignored cached device fingerprint mismatch from %1: expected %2, got %3")
            .arg(listed->ip, *announced, listed->fingerprint));
    return std::nullopt;
}

} // namespace Glintpane
