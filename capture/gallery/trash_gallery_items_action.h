#pragma once

#include "capture/gallery/gallery_item_predicate.h"

#include <QDateTime>
#include <QList>

#include <optional>

class GalleryNotifier;

// Moves the chosen items to the Trash at `time`, or restores them when the time is
// null. Their files stay. Writes nothing when no item is chosen.
struct TrashGalleryItemsAction
{
    GalleryItemPredicate predicate;
    std::optional<QDateTime> time;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const;
};
