#include "net/nearby/peer_probe.h"

#include "net/client/endpoint_cache.h"
#include "net/client/http_clients.h"
#include "net/nearby/targeted_discovery_service.h"
#include "net/security/security_context_notifier.h"

namespace Glintpane {

const ViewSlot<std::shared_ptr<PeerProbe>> peerProbeProvider{
    "peerProbeProvider", [](ViewScope &scope) -> std::shared_ptr<PeerProbe> {
        return std::make_shared<TargetedDiscoveryService>(
            scope.container(), scope.watch(httpClientsProvider), scope.read(endpointCacheProvider),
            scope.watch(securityContextProvider).certificateHash);
    }};

} // namespace Glintpane
