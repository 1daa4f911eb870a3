#include "net/pairing/own_device_provider.h"

#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "net/network_state/network_state_notifier.h"
#include "net/security/security_context_notifier.h"
#include "net/server/server_notifier.h"

namespace Glintpane {

const ViewSlot<Device> ownDeviceProvider{
    "ownDeviceProvider", [](ViewScope &scope) {
        const NetworkState network = scope.watch(networkStateProvider);
        const std::optional<ServerState> server = scope.watch(serverProvider);
        const DeviceInfo info = scope.watch(deviceInfoProvider);
        const StoredSecurityContext identity = scope.watch(securityContextProvider);
        return Device{.ip = network.localIps.isEmpty() ? QStringLiteral("-") : network.localIps.first(),
                      .port = server ? server->port : -1,
                      .fingerprint = identity.certificateHash,
                      .alias = server ? server->alias : QStringLiteral("-"),
                      .deviceModel = info.deviceModel,
                      .deviceType = info.deviceType,
                      .monitorCount = info.monitorCount};
    }};

} // namespace Glintpane
