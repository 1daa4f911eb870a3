#pragma once

#include "capture/gallery/gallery_item_predicate.h"
#include "core/records/gallery_item.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace Glintpane {

class GalleryNotifier;

// Adds a new item in front of the list, or replaces the item with the same id in its
// place (an edited image comes back with a higher version). Always written.
struct AddGalleryItemAction
{
    GalleryItem item;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const;
};

// Removes the chosen items and then their files. The files go only after the shorter
// list has been written, so a failed write loses no image; a file that is already
// gone is no failure. An item whose stored name would lead outside the Gallery folder
// is removed without touching any file. Writes nothing when no item is chosen.
struct DeleteGalleryItemsAction
{
    GalleryItemPredicate predicate;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const;
};

// Moves the chosen items to the Trash at `time`, or restores them when the time is
// null. Their files stay. Writes nothing when no item is chosen.
struct TrashGalleryItemsAction
{
    GalleryItemPredicate predicate;
    std::optional<QDateTime> time;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const;
};

} // namespace Glintpane
