#pragma once

#include "core/records/gallery_item.h"

#include <QList>
#include <QSet>
#include <QString>

namespace Glintpane {

// Where a gallery item's file lies: the Gallery folder joined with the item's file
// name, whose "\" (and "/") separate sub-folders. A stored name comes from the
// settings file, so it is checked before it names a path: an empty name or one with
// an empty, "." or ".." segment could point outside the folder and is refused with
// FileSystemError "Gallery file name leaves the Gallery folder".
QString galleryItemPath(const QString &galleryFolder, const QString &fileName);
QString galleryItemPath(const QString &galleryFolder, const GalleryItem &item);

// The paths of every item's file (items whose name is refused have none), to keep
// new files off names that items already own.
QSet<QString> galleryItemPaths(const QString &galleryFolder, const QList<GalleryItem> &items);

} // namespace Glintpane
