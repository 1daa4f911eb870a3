#pragma once

#include "core/records/favorite_device.h"

#include <QList>
#include <QString>

class FavoritesNotifier;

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
