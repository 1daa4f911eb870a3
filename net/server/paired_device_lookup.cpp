#include "net/server/paired_device_lookup.h"

#include "core/state/container.h"
#include "net/favorites/favorites_notifier.h"
#include "net/http/http_request.h"

#include <algorithm>

namespace Glintpane {

std::optional<FavoriteDevice> favoriteByPairId(const QList<FavoriteDevice> &favorites, const QString &pairId)
{
    const auto found = std::find_if(favorites.begin(), favorites.end(),
                                    [&](const FavoriteDevice &favorite) { return favorite.id == pairId; });
    if (found == favorites.end())
        return std::nullopt;
    return *found;
}

std::optional<FavoriteDevice> pairedSender(Container &container, const HttpRequest &request,
                                           const QString &pairId)
{
    std::optional<FavoriteDevice> favorite = favoriteByPairId(container.read(favoritesProvider), pairId);
    if (!favorite || !favorite->pairId || !sameFingerprint(favorite->fingerprint, request.peerFingerprint()))
        return std::nullopt;
    return favorite;
}

bool sameFingerprint(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

Device deviceFromFavorite(const FavoriteDevice &favorite, const QString &ip)
{
    return Device{.ip = ip,
                  .port = favorite.port,
                  .fingerprint = favorite.fingerprint,
                  .alias = favorite.alias,
                  .deviceModel = favorite.deviceModel,
                  .deviceType = favorite.deviceType};
}

} // namespace Glintpane
