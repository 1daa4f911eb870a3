#pragma once

#include "core/records/gallery_item.h"

#include <QList>

class GalleryNotifier;

// Adds a new item in front of the list, or replaces the item with the same id in its
// place (an edited image comes back with a higher version). Always written.
struct AddGalleryItemAction
{
    GalleryItem item;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const;
};
