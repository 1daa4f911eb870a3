#include "capture/gallery/reserve_capture_file.h"

#include "capture/files/capture_file_name.h"
#include "capture/files/file_errors.h"
#include "capture/files/free_file_paths.h"
#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"

#include <QFileInfo>

namespace Glintpane {

namespace {

QSet<QString> takenPaths(const GalleryNotifier &gallery)
{
    return galleryItemPaths(gallery.galleryDirectory(), gallery.state()) + gallery.promisedPaths();
}

} // namespace

ReservedCaptureName::ReservedCaptureName(Container &container, const QDateTime &time)
    : m_gallery(container.notifier(galleryProvider))
{
    m_path = freeFilePath(m_gallery.galleryDirectory(), captureFileName(time), takenPaths(m_gallery));
    m_gallery.promisePath(m_path);
}

ReservedCaptureName::~ReservedCaptureName()
{
    m_gallery.releasePath(m_path);
}

QString ReservedCaptureName::fileName() const
{
    return QFileInfo(m_path).fileName();
}

QString keepCaptureFile(Container &container, const ReservedCaptureName &name, const QString &temporary)
{
    try {
        moveIntoPlace(name.path(), temporary);
        return name.path();
    } catch (const UploadError &) {
        // Taken by someone else meanwhile (a file copied in by hand).
    }
    GalleryNotifier &gallery = container.notifier(galleryProvider);
    return moveToFreePath(temporary, gallery.galleryDirectory(), name.fileName(), takenPaths(gallery));
}

} // namespace Glintpane
