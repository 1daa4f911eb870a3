#include "capture/gallery/add_files_to_gallery_action.h"

#include "capture/files/capture_file_name.h"
#include "capture/files/free_file_paths.h"
#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/move_or_copy_file.h"
#include "core/records/file_kinds.h"

#include <QDir>

#include <exception>

namespace {

// Desktops share no media through an image picker, so no name carries its prefix.
const QString imagePickerPrefix{};

QString baseName(const QString &path)
{
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString importedFileName(const QString &path, const QString &pickerPrefix, const QDateTime &localTime)
{
    const QString name = baseName(path);
    if (pickerPrefix.isEmpty() || !name.startsWith(pickerPrefix))
        return name;
    return timestampedFileName(QStringLiteral("IMG"), fileExtension(path), localTime);
}

QList<GalleryItem> AddFilesToGalleryAction::reduce(GalleryNotifier &gallery) const
{
    const QDateTime importTime = gallery.now();
    const QSet<QString> owned = galleryItemPaths(folder, gallery.state());
    QList<GalleryItem> added;
    for (const QString &path : paths) {
        QString destination;
        try {
            destination = uniqueFilePath(
                folder, importedFileName(path, imagePickerPrefix, importTime.toLocalTime()), owned);
            moveOrCopyFile(path, destination, move);
            added.append(createGalleryItem(destination.mid(destination.lastIndexOf(QDir::separator()) + 1),
                                           importTime));
        } catch (const std::exception &) {
            if (!destination.isEmpty())
                deleteFileIfExists(destination);
        }
    }
    if (added.isEmpty())
        return gallery.state();
    return gallery.save(added + gallery.state());
}
