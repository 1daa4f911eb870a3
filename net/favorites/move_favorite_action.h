#pragma once

#include "core/records/favorite_device.h"

#include <QList>

class FavoritesNotifier;

// Reorders the saved devices: the entry at `oldIndex` ends at `newIndex` and the ones in
// between shift one place towards `oldIndex`; the others keep their order. The list is
// written even when the indices are equal. An index outside the list throws
// std::out_of_range and changes nothing.
struct MoveFavoriteAction
{
    qsizetype oldIndex = 0;
    qsizetype newIndex = 0;

    QList<FavoriteDevice> reduce(FavoritesNotifier &notifier) const;
};
