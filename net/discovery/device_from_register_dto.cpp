#include "net/discovery/device_from_register_dto.h"

#include "core/texts/peer_text.h"

namespace Glintpane {

RegisterDto peerDescription(RegisterDto dto)
{
    dto.alias = peerText(dto.alias, kPeerNameLength);
    if (dto.deviceModel)
        dto.deviceModel = peerText(*dto.deviceModel, kPeerNameLength);
    return dto;
}

Device deviceFromRegisterDto(const RegisterDto &received, const QString &ip, qint64 askedPort)
{
    const RegisterDto dto = peerDescription(received);
    return Device{.ip = ip,
                  .port = dto.port.value_or(askedPort),
                  .fingerprint = dto.fingerprint,
                  .alias = dto.alias,
                  .deviceModel = dto.deviceModel,
                  .deviceType = dto.deviceType.value_or(DeviceType::unknown),
                  .monitorCount = dto.monitorCount};
}

} // namespace Glintpane
