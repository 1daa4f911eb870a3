#pragma once

#include "net/dnssd/dns_sd_platform.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Glintpane {
class CompletionLatch;
}

using namespace Glintpane;

// A DNS-SD service in memory. It records what was advertised and resolved, fails starts
// on request, and lets the test deliver events to the current advertisement or browse.
class FakeDnsSdPlatform : public DnsSdPlatform
{
public:
    struct State
    {
        std::optional<QString> advertiseError;
        std::optional<QString> browseError;
        std::optional<QString> resolveError;
        // While set, starts wait for it (to test callers that arrive meanwhile).
        std::shared_ptr<CompletionLatch> startGate;
        int advertiseCalls = 0;
        int browseCalls = 0;
        QList<DnsSdServiceInfo> advertised; // every advertisement made, in order
        QStringList resolved;               // names asked to resolve
        int liveAdvertisements = 0;
        int liveDiscoveries = 0;
        DnsSdEventHandler advertisementEvents;
        DnsSdEventHandler discoveryEvents;
    };

    // The state outlives the platform, so a test may look at it after the service went.
    explicit FakeDnsSdPlatform(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    QCoro::Task<std::unique_ptr<DnsSdAdvertisement>> advertise(DnsSdServiceInfo service,
                                                               DnsSdEventHandler events) override;
    QCoro::Task<std::unique_ptr<DnsSdDiscovery>> browse(QString type, DnsSdEventHandler events) override;

private:
    std::shared_ptr<State> m_state;
};
