#include "net/routes/own_register_dto.h"

#include "core/startup/startup_slots.h"
#include "net/discovery/protocol_token.h"

RegisterDto ownRegisterDto(Container &container, const RouteIdentity &identity)
{
    const DeviceInfo device = container.read(deviceInfoProvider);
    return RegisterDto{.alias = identity.alias,
                       .deviceModel = device.deviceModel,
                       .deviceType = device.deviceType,
                       .fingerprint = identity.fingerprint,
                       .port = identity.port,
                       .version = kProtocolToken,
                       .monitorCount = device.monitorCount};
}
