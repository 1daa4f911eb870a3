#include "capture/gallery/gallery_reset.h"

#include "capture/files/upload_temp_files.h"
#include "core/persistence/persistence_service.h"

#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace Glintpane {

void resetAppDataAndGallery(PersistenceService &persistence, const ThumbnailCache &thumbnails)
{
    // The thumbnails are named after the files' paths, which are gone after the reset.
    const QString folder = persistence.galleryDirectory();
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(walk.next());
    persistence.resetAppData();
    QDir(uploadTempFolder(folder)).removeRecursively();
    for (const QString &file : files)
        thumbnails.remove(file);
}

} // namespace Glintpane
