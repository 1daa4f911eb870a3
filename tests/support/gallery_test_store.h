#pragma once

#include "core/records/favorite_device.h"
#include "core/records/gallery_item.h"
#include "core/state/container.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

using namespace Glintpane;

// A container whose store file lies in `dataFolder` (the Gallery folder beside it)
// and already holds the items and saved devices; the Gallery's clock stands at `now`.
// `more` overrides further slots.
std::unique_ptr<Container> galleryTestContainer(const QString &dataFolder, const QList<GalleryItem> &items,
                                                const QDateTime &now,
                                                const QList<FavoriteDevice> &favorites = {},
                                                QList<Override> more = {});

// The items' file names, in order.
QStringList galleryFileNames(const QList<GalleryItem> &items);
