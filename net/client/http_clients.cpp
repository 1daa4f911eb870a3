#include "net/client/http_clients.h"
#include "core/state/container.h"
#include "net/client/endpoint_cache.h"
#include "net/security/security_context_notifier.h"

namespace Glintpane {

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds thirtyDays = 30 * 24h;

// Whatever a peer does, a call ends by its deadline: a probe within a few seconds (a
// heartbeat pass or a scan is never held by one slow answer); a request within ten
// minutes, time enough for the other user to come and approve a pairing; an upload
// within the time of its connection and its reply's wait, plus a second for every
// 64 KiB of its body (PeerHttpClientOptions).
constexpr std::chrono::milliseconds probeDeadline = 5s;
constexpr std::chrono::milliseconds requestDeadline = 10min;
constexpr std::chrono::milliseconds uploadDeadline = 130s;

std::shared_ptr<PeerHttpClient> withDeadline(std::shared_ptr<PeerHttpClient> client,
                                             std::chrono::milliseconds deadline)
{
    PeerHttpClientOptions options = client->options();
    options.callDeadline = deadline;
    return std::make_shared<PeerHttpClient>(*client, options);
}

} // namespace

HttpClients::HttpClients(const StoredSecurityContext &securityContext, std::shared_ptr<EndpointCache> cache)
    : m_probeClient(
          withDeadline(createPeerHttpClient(2s, securityContext, cache, 15s, true, 2s), probeDeadline)),
      m_requestClient(
          withDeadline(createPeerHttpClient(thirtyDays, securityContext, cache, 15s, true), requestDeadline)),
      // An upload follows its "pre-upload" to the same peer: on the same connection.
      m_uploadClient(
          withDeadline(std::make_shared<PeerHttpClient>(
                           *m_requestClient, peerHttpClientOptions(10s, 30s, false, 120s, thirtyDays)),
                       uploadDeadline))
{
}

const ViewSlot<HttpClients> httpClientsProvider{"httpClientsProvider", [](ViewScope &scope) {
                                                    return HttpClients(scope.watch(securityContextProvider),
                                                                       scope.read(endpointCacheProvider));
                                                }};

} // namespace Glintpane
