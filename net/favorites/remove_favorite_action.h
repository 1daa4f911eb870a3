#pragma once

#include "core/records/favorite_device.h"

#include <QList>
#include <QString>

class FavoritesNotifier;

// Forgets a saved device: every entry with the fingerprint goes (an older store may hold
// two). The list is written even when nothing was removed.
struct RemoveFavoriteAction
{
    QString fingerprint;

    QList<FavoriteDevice> reduce(FavoritesNotifier &notifier) const;
};
