#pragma once

#include "core/state/view_slot.h"
#include "net/client/peer_http_client.h"

#include <chrono>
#include <memory>

namespace Glintpane {

class EndpointCache;

// The three long-lived peer clients, all carrying this device's certificate and
// deciding peer certificates through one endpoint cache, and the request client's
// variant for "pair".
class HttpClients
{
public:
    // How long "capture", "notify" and "pre-upload" wait for the first byte of their
    // reply: the other side may ask its user first.
    static constexpr std::chrono::milliseconds requestSilence = std::chrono::minutes(10);

    HttpClients(const StoredSecurityContext &securityContext, std::shared_ptr<EndpointCache> cache,
                std::chrono::milliseconds requestSilence = HttpClients::requestSilence);

    // "info" and "hello": probes, heartbeats and reachability checks.
    PeerHttpClient &probeClient() const { return *m_probeClient; }
    // "capture", "notify" and "pre-upload": the other side may ask its user first, so
    // the wait for the reply is long, but only while the peer is silent.
    PeerHttpClient &requestClient() const { return *m_requestClient; }
    // "pair", over the request client's connections: the other side's user decides, and
    // may take any time; no bound on the silence before the reply, the usual ones on it.
    PeerHttpClient &pairingClient() const { return *m_pairingClient; }
    // "upload": file bodies, over the request client's connections.
    PeerHttpClient &uploadClient() const { return *m_uploadClient; }

private:
    std::shared_ptr<PeerHttpClient> m_probeClient;
    std::shared_ptr<PeerHttpClient> m_requestClient;
    std::shared_ptr<PeerHttpClient> m_pairingClient;
    std::shared_ptr<PeerHttpClient> m_uploadClient;
};

// The three peer clients; made once, and again only if the identity changed.
extern const ViewSlot<HttpClients> httpClientsProvider;

} // namespace Glintpane
