#include "net/favorites/update_favorite_endpoint_action.h"

#include "net/favorites/favorites_notifier.h"

#include <algorithm>

QList<FavoriteDevice> UpdateFavoriteEndpointAction::reduce(FavoritesNotifier &notifier) const
{
    const QList<FavoriteDevice> &current = notifier.state();
    const auto found = std::find_if(current.begin(), current.end(), [this](const FavoriteDevice &entry) {
        return entry.fingerprint == fingerprint;
    });
    if (found == current.end() || (found->alias == alias && found->ip == ip && found->port == port))
        return current;
    QList<FavoriteDevice> next = current;
    next[found - current.begin()] = found->copyWith({.ip = ip, .port = port, .alias = alias});
    return notifier.persist(std::move(next));
}
