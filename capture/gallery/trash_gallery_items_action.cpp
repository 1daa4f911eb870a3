#include "capture/gallery/trash_gallery_items_action.h"

#include "capture/gallery/gallery_notifier.h"

QList<GalleryItem> TrashGalleryItemsAction::reduce(GalleryNotifier &gallery) const
{
    QList<GalleryItem> items = gallery.state();
    bool changed = false;
    for (GalleryItem &item : items) {
        if (predicate(item)) {
            item = item.copyWith({.whenDeleted = time});
            changed = true;
        }
    }
    return changed ? gallery.save(std::move(items)) : gallery.state();
}
