#pragma once

#include "net/discovery/discovery_context.h"
#include "net/discovery/discovery_hooks.h"
#include "net/nearby/heartbeat_record.h"

namespace Glintpane {

class Container;

// What the discovery services read from this container: settings, this device's
// fingerprint, the running server's port, the local addresses and the network log.
DiscoveryContext containerDiscoveryContext(Container &container);

// The nearby-devices list as the discovery services reach it; presence marks are
// recorded as coming from `source`.
DiscoveryHooks nearbyDiscoveryHooks(Container &container, PresenceSource source);

} // namespace Glintpane
