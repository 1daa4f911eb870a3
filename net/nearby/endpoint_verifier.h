#pragma once

#include "core/records/device.h"
#include "net/discovery/recent_endpoint_times.h"
#include "net/nearby/nearby_clock.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <array>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

class CompletionLatch;

// Proves endpoints heard of by UDP or DNS-SD with "hello". One verification runs per
// endpoint at a time: whoever asks meanwhile waits for it and gets the listed device.
// A listed endpoint verified less than kWindow ago is not asked again. A listed device
// whose fingerprint is not the announced one counts as no answer.
//
// An announcement by UDP comes once: a peer sends it as it starts (or wakes) and not
// again on its own, and it is then at its busiest. A "hello" to it that finds no answer
// is tried again after kRetryPauses, unless the device got listed meanwhile (by its own
// "hello", a scan): else one slow answer would hide the peer until it announces again.
// Each retry costs what another announcement from that address would (`mayRetry`), so a
// flood of made-up announcements costs no more than before.
class EndpointVerifier : public QObject
{
public:
    enum class Attempts { once, retried };

    struct Hooks
    {
        std::function<NearbyTime()> now;
        // The device listed at the address, if any.
        std::function<std::optional<Device>(const QString &ip)> listedAt;
        // Sends "hello" to the endpoint; the device that answered, or none.
        std::function<QCoro::Task<std::optional<Device>>(QString ip, quint16 port,
                                                         std::optional<QString> fingerprint)>
            hello;
        // A line for the network log.
        std::function<void(const QString &line)> log;
        // Waits this long before another attempt.
        std::function<QCoro::Task<void>(std::chrono::milliseconds)> pause;
        // Whether another attempt at the address may be made now.
        std::function<bool(const QString &ip)> mayRetry;
    };

    static constexpr std::chrono::seconds kWindow{5};
    static constexpr std::array<std::chrono::milliseconds, 2> kRetryPauses{std::chrono::seconds(2),
                                                                           std::chrono::seconds(4)};

    explicit EndpointVerifier(Hooks hooks);
    ~EndpointVerifier() override;

    QCoro::Task<std::optional<Device>> verify(QString ip, quint16 port, std::optional<QString> fingerprint,
                                              Attempts attempts = Attempts::once);
    // How many endpoints are remembered as recently verified (bounded).
    qsizetype rememberedEndpoints() const { return m_times.size(); }

private:
    QCoro::Task<std::optional<Device>> hello(QString key, QString ip, quint16 port,
                                             std::optional<QString> fingerprint);
    std::optional<Device> matchingListed(const std::optional<Device> &listed,
                                         const std::optional<QString> &announced) const;

    Hooks m_hooks;
    QHash<QString, std::shared_ptr<CompletionLatch>> m_pending;
    RecentEndpointTimes m_times;
};

} // namespace Glintpane
