#include "net/client/http_clients.h"
#include "core/state/container.h"
#include "net/client/endpoint_cache.h"
#include "net/security/security_context_notifier.h"

#include <functional>

namespace Glintpane {

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds thirtyDays = 30 * 24h;

// Whatever a peer does, a probe ends within a few seconds (a heartbeat pass or a scan
// is never held by one slow answer), and an upload within the time of its connection
// and its reply's wait, plus a second for every 64 KiB of its body
// (PeerHttpClientOptions). A request has no such deadline: the other side's user may be
// deciding; every phase in which the peer acts is bounded all the same.
constexpr std::chrono::milliseconds probeDeadline = 5s;
constexpr std::chrono::milliseconds uploadDeadline = 130s;

std::shared_ptr<PeerHttpClient> withOptions(const std::shared_ptr<PeerHttpClient> &client,
                                            const std::function<void(PeerHttpClientOptions &)> &change)
{
    PeerHttpClientOptions options = client->options();
    change(options);
    return std::make_shared<PeerHttpClient>(*client, options);
}

std::shared_ptr<PeerHttpClient> withDeadline(const std::shared_ptr<PeerHttpClient> &client,
                                             std::chrono::milliseconds deadline)
{
    return withOptions(client,
                       [deadline](PeerHttpClientOptions &options) { options.callDeadline = deadline; });
}

} // namespace

HttpClients::HttpClients(const StoredSecurityContext &securityContext, std::shared_ptr<EndpointCache> cache,
                         std::chrono::milliseconds requestSilence)
    : m_probeClient(
          withDeadline(createPeerHttpClient(2s, securityContext, cache, 15s, true, 2s), probeDeadline)),
      m_requestClient(withOptions(
          createPeerHttpClient(thirtyDays, securityContext, cache, 15s, true),
          [requestSilence](PeerHttpClientOptions &options) { options.silenceTimeout = requestSilence; })),
      m_pairingClient(withOptions(m_requestClient,
                                  [](PeerHttpClientOptions &options) { options.silenceTimeout.reset(); })),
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
