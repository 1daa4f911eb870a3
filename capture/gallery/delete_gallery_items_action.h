#pragma once

#include "capture/gallery/gallery_item_predicate.h"

#include <QList>

class GalleryNotifier;

// Removes the chosen items and then their files. The files go only after the shorter
// list has been written, so a failed write loses no image; a file that is already
// gone is no failure. An item whose stored name would lead outside the Gallery folder
// is removed without touching any file. Writes nothing when no item is chosen.
struct DeleteGalleryItemsAction
{
    GalleryItemPredicate predicate;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const;
};
