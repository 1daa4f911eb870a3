#include "net/nearby/discovery_slots.h"

#include "net/nearby/container_discovery.h"
#include "net/network_state/network_state_notifier.h"

namespace Glintpane {

const ValueSlot<std::function<std::unique_ptr<DnsSdPlatform>()>> dnsSdPlatformProvider{
    "dnsSdPlatformProvider", ValueSlot<std::function<std::unique_ptr<DnsSdPlatform>()>>::requireOverride(
                                 "dnsSdPlatformProvider not initialized")};

const ValueSlot<std::shared_ptr<MulticastService>> multicastServiceProvider{
    "multicastServiceProvider", [](Container &container) {
        const std::shared_ptr<NetworkAddressSource> interfaces = container.read(networkAddressSourceProvider);
        auto *service =
            new MulticastService(containerDiscoveryContext(container),
                                 nearbyDiscoveryHooks(container, PresenceSource::udp), *interfaces);
        // The service refers to the interface list: it keeps the list alive.
        return std::shared_ptr<MulticastService>(service, [interfaces](MulticastService *s) { delete s; });
    }};

const ValueSlot<std::shared_ptr<MdnsService>> mdnsServiceProvider{
    "mdnsServiceProvider", [](Container &container) {
        return std::make_shared<MdnsService>(container.read(dnsSdPlatformProvider)(),
                                             containerDiscoveryContext(container),
                                             nearbyDiscoveryHooks(container, PresenceSource::mdns));
    }};

} // namespace Glintpane
