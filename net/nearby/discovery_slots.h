#pragma once

#include "core/state/container.h"
#include "net/dnssd/dns_sd_platform.h"
#include "net/dnssd/mdns_service.h"
#include "net/multicast/multicast_service.h"

#include <functional>
#include <memory>

namespace Glintpane {

// The platform parts of discovery: the interfaces to multicast on and the DNS-SD
// service. Without an override both fail, so that nothing announces on or browses this
// machine's networks by accident (PlatformFactory::containerOverrides() gives the real ones).
extern const ValueSlot<std::function<std::unique_ptr<DnsSdPlatform>()>> dnsSdPlatformProvider;

// The UDP multicast service and the DNS-SD service, wired to this container's settings,
// identity, server, addresses, network log and nearby-devices list.
extern const ValueSlot<std::shared_ptr<MulticastService>> multicastServiceProvider;
extern const ValueSlot<std::shared_ptr<MdnsService>> mdnsServiceProvider;

} // namespace Glintpane
