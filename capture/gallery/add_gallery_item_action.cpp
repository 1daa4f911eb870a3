#include "capture/gallery/add_gallery_item_action.h"

#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/thumbnail_cache.h"

#include <algorithm>

QList<GalleryItem> AddGalleryItemAction::reduce(GalleryNotifier &gallery) const
{
    QList<GalleryItem> items = gallery.state();
    const auto same = std::find_if(items.begin(), items.end(),
                                   [this](const GalleryItem &existing) { return existing.id == item.id; });
    if (same == items.end())
        items.prepend(item);
    else
        *same = item;
    QList<GalleryItem> saved = gallery.save(std::move(items));
    // The Gallery shows it next: its thumbnail is made now, off the event loop.
    if (!item.whenDeleted) {
        try {
            prepareThumbnailInBackground(galleryItemPath(gallery.galleryDirectory(), item));
        } catch (const std::exception &) {
            // A name that leaves the Gallery folder: the tile shows its error instead.
        }
    }
    return saved;
}
