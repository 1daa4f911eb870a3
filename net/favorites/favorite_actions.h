#pragma once

#include "core/records/favorite_device.h"

#include <QList>
#include <QString>

namespace Glintpane {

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

// Forgets a saved device: every entry with the fingerprint goes (an older store may hold
// two). The list is written even when nothing was removed.
struct RemoveFavoriteAction
{
    QString fingerprint;

    QList<FavoriteDevice> reduce(FavoritesNotifier &notifier) const;
};

// Saves a device: it replaces the first entry with the same fingerprint in place, or
// joins the end of the list.
struct UpdateFavoriteDeviceAction
{
    FavoriteDevice device;

    QList<FavoriteDevice> reduce(FavoritesNotifier &notifier) const;
};

// Records where a saved device was last seen: the first entry with the fingerprint gets
// the alias, address and port, and keeps everything else. Nothing is written when no
// entry has the fingerprint or when nothing would change.
struct UpdateFavoriteEndpointAction
{
    QString fingerprint;
    QString alias;
    QString ip;
    qint64 port = 0;

    QList<FavoriteDevice> reduce(FavoritesNotifier &notifier) const;
};

} // namespace Glintpane
