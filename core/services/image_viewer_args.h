#pragma once

#include "core/records/gallery_item.h"

#include <QList>
#include <QString>

namespace Glintpane {

// What the image viewer pages through: the items, the one shown first and the place
// that opened it ("this_device", a peer's fingerprint...).
struct ImageViewerArgs
{
    QList<GalleryItem> items;
    int initialIndex = 0;
    QString sourceId;
};

} // namespace Glintpane
