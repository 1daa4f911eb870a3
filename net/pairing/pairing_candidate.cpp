#include "net/pairing/pairing_candidate.h"

#include "net/routes/peer_port.h"

#include <algorithm>

namespace Glintpane {

std::optional<FavoriteDevice> savedDeviceByFingerprint(const QList<FavoriteDevice> &favorites,
                                                       const QString &fingerprint)
{
    // Exactly as UpdateFavoriteDeviceAction finds the entry that it replaces.
    const auto found = std::find_if(favorites.begin(), favorites.end(), [&](const FavoriteDevice &entry) {
        return entry.fingerprint == fingerprint;
    });
    if (found == favorites.end())
        return std::nullopt;
    return *found;
}

FavoriteDevice requesterCandidate(const Device &target, const std::optional<FavoriteDevice> &existing,
                                  const QString &ownId)
{
    return FavoriteDevice{.id = ownId,
                          .fingerprint = target.fingerprint,
                          .ip = target.ip,
                          .port = target.port,
                          .alias = existing ? existing->alias : target.alias,
                          .deviceType = target.deviceType,
                          .deviceModel = target.deviceModel,
                          .pairId = std::nullopt,
                          .allowCapture = existing ? existing->allowCapture : true,
                          .hideDevice = existing ? existing->hideDevice : false,
                          .monitor = std::nullopt,
                          .editedAlias = existing ? existing->editedAlias : std::nullopt};
}

FavoriteDevice responderCandidate(const PairDto &request, const QString &senderIp, qint64 serverPort,
                                  const std::optional<FavoriteDevice> &existing, const QString &ownId)
{
    const RegisterDto &info = request.info;
    // A requester without a running server sends -1; a port that cannot exist is never
    // stored, this server's port stands in for it.
    const bool portGiven = info.port && isPeerPort(*info.port);
    return FavoriteDevice{.id = ownId,
                          .fingerprint = info.fingerprint,
                          .ip = senderIp,
                          .port = portGiven ? *info.port : serverPort,
                          .alias = info.alias,
                          .deviceType = info.deviceType.value_or(DeviceType::unknown),
                          .deviceModel = info.deviceModel,
                          .pairId = request.pairId,
                          .allowCapture = existing ? existing->allowCapture : true,
                          .hideDevice = existing ? existing->hideDevice : false,
                          .monitor = std::nullopt,
                          .editedAlias = existing ? existing->editedAlias : std::nullopt};
}

} // namespace Glintpane
