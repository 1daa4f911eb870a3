#include "capture/gallery/delete_gallery_items_action.h"

#include "capture/files/file_system_error.h"
#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"

#include <QStringList>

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
