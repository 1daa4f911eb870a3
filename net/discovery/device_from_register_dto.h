#pragma once

#include "core/records/device.h"
#include "core/records/register_dto.h"

// The peer at `ip` as its description tells it: the port it gives, else `askedPort`;
// its type, else unknown. The fingerprint keeps the peer's letter case.
Device deviceFromRegisterDto(const RegisterDto &dto, const QString &ip, qint64 askedPort);
