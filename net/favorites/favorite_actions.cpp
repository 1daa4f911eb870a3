#include "net/favorites/favorite_actions.h"

#include "core/records/merge_edited_fields.h"
#include "net/favorites/favorites_notifier.h"

#include <algorithm>
#include <stdexcept>

namespace Glintpane {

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

QList<FavoriteDevice> MoveFavoriteAction::reduce(FavoritesNotifier &notifier) const
{
    QList<FavoriteDevice> next = notifier.state();
    const auto inRange = [&](qsizetype index) { return index >= 0 && index < next.size(); };
    if (!inRange(oldIndex) || !inRange(newIndex))
        throw std::out_of_range("A saved device cannot move from index " + std::to_string(oldIndex) +
                                " to index " + std::to_string(newIndex) + " of a list of " +
                                std::to_string(next.size()));
    next.move(oldIndex, newIndex);
    return notifier.persist(std::move(next));
}

QList<FavoriteDevice> RemoveFavoriteAction::reduce(FavoritesNotifier &notifier) const
{
    QList<FavoriteDevice> next = notifier.state();
    next.removeIf([this](const FavoriteDevice &entry) { return entry.fingerprint == fingerprint; });
    return notifier.persist(std::move(next));
}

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

} // namespace Glintpane
