#include "net/routes/own_register_dto.h"

#include "core/startup/startup_slots.h"
#include "net/discovery/protocol_token.h"

namespace Glintpane {

RegisterDto ownRegisterDto(Container &container, const RouteIdentity &identity)
{
    const DeviceInfo device = container.read(deviceInfoProvider);
    return registerDtoOf(Device{.port = identity.port,
                                .fingerprint = identity.fingerprint,
                                .alias = identity.alias,
                                .deviceModel = device.deviceModel,
                                .deviceType = device.deviceType,
                                .monitorCount = device.monitorCount});
}

RegisterDto registerDtoOf(const Device &device)
{
    return RegisterDto{.alias = device.alias,
                       .deviceModel = device.deviceModel,
                       .deviceType = device.deviceType,
                       .fingerprint = device.fingerprint,
                       .port = device.port,
                       .version = kProtocolToken,
                       .monitorCount = device.monitorCount};
}

} // namespace Glintpane
