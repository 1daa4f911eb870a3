#include "capture/gallery/gallery_item_factory.h"

#include "core/ids/unique_ids.h"

namespace Glintpane {

GalleryItem createGalleryItem(const QString &fileName, const QDateTime &timestamp,
                              const std::optional<QString> &fingerprint, const std::optional<QString> &alias)
{
    return GalleryItem{.id = newRandomId(),
                       .fileName = fileName,
                       .timestamp = timestamp,
                       .fingerprint = fingerprint,
                       .alias = alias,
                       .whenDeleted = std::nullopt,
                       .version = 0};
}

} // namespace Glintpane
