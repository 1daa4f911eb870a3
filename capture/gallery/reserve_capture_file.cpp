#include "capture/gallery/reserve_capture_file.h"

#include "capture/files/capture_file_name.h"
#include "capture/files/free_file_paths.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"

namespace Glintpane {

QString reserveCaptureFile(Container &container, const QDateTime &time)
{
    const QString folder = container.notifier(galleryProvider).galleryDirectory();
    return uniqueFilePath(folder, captureFileName(time),
                          galleryItemPaths(folder, container.read(galleryProvider)));
}

} // namespace Glintpane
