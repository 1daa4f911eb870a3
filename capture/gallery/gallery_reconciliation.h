#pragma once

#include "core/records/gallery_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace Glintpane {

class PersistenceService;

// What start-up set right in the Gallery folder.
struct GalleryReconciliation
{
    // New items for the whole files of ours that no item listed, newest first.
    QList<GalleryItem> relisted;
    // The half files and temporary files removed.
    QStringList removed;
};

// Brings the Gallery folder and its list into agreement after a process that may have
// died at any instant. A new file reaches its name in the folder only whole (it is
// written beside the folder and moved in) and is listed after that, so what a death
// can leave is a whole file without its item: every file of ours that no item lists
// is listed again, as an image of this device taken when the file was last written.
// A file of ours is a regular file (never a link) under a name the Gallery could have
// given (every segment as sanitizeFileName leaves it, an image's extension) whose
// picture can be read within the decoding bounds. One that cannot (empty, cut short:
// a PNG whose chunks stop before its end chunk, a JPEG without an end marker) is a
// half file and is removed, as are the temporary files of unfinished writes, in the
// folder or beside it. Anything else is left alone: a user's own files, a picture too
// large to decode, listed files whose picture is damaged, items whose file is missing.
// A listed file is not opened; an unlisted one is read for its header and its end (a
// PNG's chunk headers, a JPEG's bytes), never decoded.
GalleryReconciliation reconcileGalleryFolder(const QString &galleryFolder, const QList<GalleryItem> &items);

// Whether the file holds a whole picture, as reconcileGalleryFolder judges it; a format
// that no reader of this build knows counts as whole when the file is not empty.
bool isWholeImageFile(const QString &path);

// reconcileGalleryFolder on the stored list, on a worker, and the re-listed items
// written in front of the stored list; runs at start-up before anything can write into
// the Gallery. Failures are logged; the store is then left as it was.
QCoro::Task<void> reconcileStoredGallery(std::shared_ptr<PersistenceService> persistence);

} // namespace Glintpane
