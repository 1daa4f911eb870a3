#include "net/favorites/remove_favorite_action.h"

#include "net/favorites/favorites_notifier.h"

QList<FavoriteDevice> RemoveFavoriteAction::reduce(FavoritesNotifier &notifier) const
{
    QList<FavoriteDevice> next = notifier.state();
    next.removeIf([this](const FavoriteDevice &entry) { return entry.fingerprint == fingerprint; });
    return notifier.persist(std::move(next));
}
