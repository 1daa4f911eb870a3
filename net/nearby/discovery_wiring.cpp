#include "net/nearby/discovery_wiring.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/state/container.h"
#include "net/dnssd/mdns_service.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/server_discovery_hooks.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_hooks.h"

namespace Glintpane {

void addDiscoveryServerHooks(Container &container, ServerHooks &hooks)
{
    hooks.nearbyDevices = std::make_shared<ContainerNearbyDevicesHook>(container);
    hooks.dnsSd = std::make_shared<ContainerServerDnsSd>(container);
}

void startDiscovery(Container &container)
{
    NearbyDevicesNotifier &nearby = container.notifier(nearbyDevicesProvider);
    container.listen(networkStateProvider, &nearby, [&container, &nearby] {
        // Peers try the TXT's addresses first: an old one costs them a timeout.
        startLogged(container.read(mdnsServiceProvider)->advertiseAddressesAgain(), Loggers::mdns(),
                    QStringLiteral("Advertising the new addresses failed"));
        startLogged(nearby.onNetworkStateChanged(), Loggers::nearbyDevices(),
                    QStringLiteral("Network change handling failed"));
    });
}

} // namespace Glintpane
