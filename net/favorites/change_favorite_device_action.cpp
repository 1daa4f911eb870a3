#include "net/favorites/change_favorite_device_action.h"

#include "core/records/merge_edited_fields.h"
#include "net/favorites/favorites_notifier.h"

#include <algorithm>

QList<FavoriteDevice> ChangeFavoriteDeviceAction::reduce(FavoritesNotifier &notifier) const
{
    const QList<FavoriteDevice> &current = notifier.state();
    const auto found = std::find_if(current.begin(), current.end(), [this](const FavoriteDevice &entry) {
        return entry.fingerprint == edited.fingerprint;
    });
    QList<FavoriteDevice> next = current;
    if (found != current.end()) {
        FavoriteDevice merged = mergeEditedFields(*found, basis, edited);
        if (merged == *found)
            return current;
        next[found - current.begin()] = std::move(merged);
    } else if (addWhenMissing) {
        next.append(edited);
    } else {
        return current;
    }
    return notifier.persist(std::move(next));
}
