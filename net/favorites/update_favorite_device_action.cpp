#include "net/favorites/update_favorite_device_action.h"

#include "net/favorites/favorites_notifier.h"

#include <algorithm>

QList<FavoriteDevice> UpdateFavoriteDeviceAction::reduce(FavoritesNotifier &notifier) const
{
    QList<FavoriteDevice> next = notifier.state();
    const auto found = std::find_if(next.begin(), next.end(), [this](const FavoriteDevice &entry) {
        return entry.fingerprint == device.fingerprint;
    });
    if (found == next.end())
        next.append(device);
    else
        *found = device;
    return notifier.persist(std::move(next));
}
