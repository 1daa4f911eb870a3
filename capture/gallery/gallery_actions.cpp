#include "capture/gallery/gallery_actions.h"

#include "capture/files/file_errors.h"
#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/thumbnail_cache.h"

#include <QStringList>
#include <algorithm>

namespace Glintpane {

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

QList<GalleryItem> DeleteGalleryItemsAction::reduce(GalleryNotifier &gallery) const
{
    QList<GalleryItem> kept;
    QStringList files;
    bool chosen = false;
    for (const GalleryItem &item : gallery.state()) {
        if (!predicate(item)) {
            kept.append(item);
            continue;
        }
        chosen = true;
        try {
            files.append(galleryItemPath(gallery.galleryDirectory(), item));
        } catch (const FileSystemError &) {
        }
    }
    if (!chosen)
        return gallery.state();

    gallery.save(kept);
    for (const QString &file : files)
        deleteFileIfExists(file);
    return kept;
}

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

} // namespace Glintpane
