#include "net/discovery/device_from_register_dto.h"

Device deviceFromRegisterDto(const RegisterDto &dto, const QString &ip, qint64 askedPort)
{
    return Device{.ip = ip,
                  .port = dto.port.value_or(askedPort),
                  .fingerprint = dto.fingerprint,
                  .alias = dto.alias,
                  .deviceModel = dto.deviceModel,
                  .deviceType = dto.deviceType.value_or(DeviceType::unknown),
                  .monitorCount = dto.monitorCount};
}
