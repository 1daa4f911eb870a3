#pragma once

#include "core/records/favorite_device.h"

#include <QList>

class FavoritesNotifier;

// Writes back an edit of a saved device that began on `basis` and ended as `edited`,
// on the entry as it is when the action's turn comes: only the fields in which the two
// differ change, so whatever else changed the entry meanwhile (a new address, a stored
// monitor, a pairing, a rename) stays. The entry is the first with the edited
// fingerprint. Without one, `edited` joins the end of the list when `addWhenMissing`;
// otherwise nothing is written (a device removed meanwhile stays removed). Nothing is
// written either when nothing would change.
struct ChangeFavoriteDeviceAction
{
    FavoriteDevice basis;
    FavoriteDevice edited;
    bool addWhenMissing = false;

    QList<FavoriteDevice> reduce(FavoritesNotifier &notifier) const;
};
