#include "capture/gallery/gallery_item_factory.h"

#include <QUuid>

GalleryItem createGalleryItem(const QString &fileName, const QDateTime &timestamp,
                              const std::optional<QString> &fingerprint, const std::optional<QString> &alias)
{
    return GalleryItem{.id = QUuid::createUuid().toString(QUuid::Id128),
                       .fileName = fileName,
                       .timestamp = timestamp,
                       .fingerprint = fingerprint,
                       .alias = alias,
                       .whenDeleted = std::nullopt,
                       .version = 0};
}
