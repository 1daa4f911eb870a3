#pragma once

#include "core/records/device.h"
#include "net/discovery/recent_endpoint_times.h"
#include "net/nearby/nearby_clock.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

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
class EndpointVerifier : public QObject
{
public:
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
    };

    static constexpr std::chrono::seconds kWindow{5};

    explicit EndpointVerifier(Hooks hooks);
    ~EndpointVerifier() override;

    QCoro::Task<std::optional<Device>> verify(QString ip, quint16 port, std::optional<QString> fingerprint);
    // How many endpoints are remembered as recently verified (bounded).
    qsizetype rememberedEndpoints() const { return m_times.size(); }

private:
    std::optional<Device> matchingListed(const std::optional<Device> &listed,
                                         const std::optional<QString> &announced) const;

    Hooks m_hooks;
    QHash<QString, std::shared_ptr<CompletionLatch>> m_pending;
    RecentEndpointTimes m_times;
};

} // namespace Glintpane
