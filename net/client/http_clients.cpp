#include "net/client/http_clients.h"

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds thirtyDays = 30 * 24h;

} // namespace

HttpClients::HttpClients(const StoredSecurityContext &securityContext, std::shared_ptr<EndpointCache> cache)
    : m_probeClient(createPeerHttpClient(2s, securityContext, cache, 15s, true, 2s)),
      m_requestClient(createPeerHttpClient(thirtyDays, securityContext, cache, 15s, true)),
      // An upload follows its "pre-upload" to the same peer: on the same connection.
      m_uploadClient(std::make_shared<PeerHttpClient>(
          *m_requestClient, peerHttpClientOptions(10s, 30s, false, 120s, thirtyDays)))
{
}
