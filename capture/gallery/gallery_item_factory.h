#pragma once

#include "core/records/gallery_item.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Glintpane {

// A new item in the Gallery: a new random id, version 0, not in the Trash. Images of
// this device have no fingerprint and no alias.
GalleryItem createGalleryItem(const QString &fileName, const QDateTime &timestamp,
                              const std::optional<QString> &fingerprint = std::nullopt,
                              const std::optional<QString> &alias = std::nullopt);

} // namespace Glintpane
