#pragma once

#include "core/records/device.h"
#include "core/records/register_dto.h"

namespace Glintpane {

// The peer at `ip` as its description tells it: the port it gives, else `askedPort`;
// its type, else unknown. The fingerprint keeps the peer's letter case. The texts are
// cleaned as peerDescription does.
Device deviceFromRegisterDto(const RegisterDto &dto, const QString &ip, qint64 askedPort);

// A description as a peer sent it, with its name and model made fit to show: they appear
// on cards, on the approval page, in snack bars and in the network log. Control characters
// (a line break would forge a log line) and the marks that reorder text on screen are
// dropped, and each is cut to kPeerNameLength characters (peerText). Every description
// received passes here before anything else reads it.
RegisterDto peerDescription(RegisterDto dto);

inline constexpr qsizetype kPeerNameLength = 64;

} // namespace Glintpane
