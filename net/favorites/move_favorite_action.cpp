#include "net/favorites/move_favorite_action.h"

#include "net/favorites/favorites_notifier.h"

#include <stdexcept>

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
