#pragma once

#include "core/records/device.h"
#include "core/records/favorite_device.h"
#include "core/records/pair_dto.h"

#include <QList>
#include <QString>

#include <optional>

namespace Glintpane {

// The first saved device with this fingerprint: the entry that a new pairing with it
// replaces, and whose name and flags the new entry keeps.
std::optional<FavoriteDevice> savedDeviceByFingerprint(const QList<FavoriteDevice> &favorites,
                                                       const QString &fingerprint);

// The entry the requester saves when the other side approves (then with the other side's
// id as pairId): the target as found, keeping the existing entry's names and flags.
FavoriteDevice requesterCandidate(const Device &target, const std::optional<FavoriteDevice> &existing,
                                  const QString &ownId);

// The entry the responder's user approves: the requester as its request describes it,
// at the address the request came from (its port when it is one, else this server's),
// keeping the existing entry's edited name and flags.
FavoriteDevice responderCandidate(const PairDto &request, const QString &senderIp, qint64 serverPort,
                                  const std::optional<FavoriteDevice> &existing, const QString &ownId);

} // namespace Glintpane
