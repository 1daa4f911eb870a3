#pragma once

#include "core/records/favorite_device.h"

#include <QList>

class FavoritesNotifier;

// Saves a device: it replaces the first entry with the same fingerprint in place, or
// joins the end of the list.
struct UpdateFavoriteDeviceAction
{
    FavoriteDevice device;

    QList<FavoriteDevice> reduce(FavoritesNotifier &notifier) const;
};
