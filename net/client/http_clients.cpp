#include "net/client/http_clients.h"

#include "net/client/endpoint_cache.h"

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds thirtyDays = 30 * 24h;

} // namespace

HttpClients::HttpClients(const GeneratedSecurityContext &securityContext, std::shared_ptr<EndpointCache> cache)
    : m_cache(std::move(cache))
    , m_probeClient(createPeerHttpClient(2s, securityContext, m_cache, 15s, true, 2s))
    , m_requestClient(createPeerHttpClient(thirtyDays, securityContext, m_cache, 15s, true))
    , m_uploadClient(createPeerHttpClient(10s, securityContext, m_cache, 30s, false, 120s, thirtyDays))
{
}
