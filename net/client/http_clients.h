#pragma once

#include "core/state/view_slot.h"
#include "net/client/peer_http_client.h"

#include <memory>

namespace Glintpane {

class EndpointCache;

// The three long-lived peer clients, all carrying this device's certificate and
// deciding peer certificates through one endpoint cache.
class HttpClients
{
public:
    HttpClients(const StoredSecurityContext &securityContext, std::shared_ptr<EndpointCache> cache);

    // "info" and "hello": probes, heartbeats and reachability checks.
    PeerHttpClient &probeClient() const { return *m_probeClient; }
    // "pair", "capture", "notify" and "pre-upload": no limit on the wait for an answer
    // (a pairing waits for the other side's user).
    PeerHttpClient &requestClient() const { return *m_requestClient; }
    // "upload": file bodies, over the request client's connections.
    PeerHttpClient &uploadClient() const { return *m_uploadClient; }

private:
    std::shared_ptr<PeerHttpClient> m_probeClient;
    std::shared_ptr<PeerHttpClient> m_requestClient;
    std::shared_ptr<PeerHttpClient> m_uploadClient;
};

// The three peer clients; made once, and again only if the identity changed.
extern const ViewSlot<HttpClients> httpClientsProvider;

} // namespace Glintpane
