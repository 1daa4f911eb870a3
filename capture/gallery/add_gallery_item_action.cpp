#include "capture/gallery/add_gallery_item_action.h"

#include "capture/gallery/gallery_notifier.h"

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
    return gallery.save(std::move(items));
}
