#include "capture/gallery/add_files_to_gallery_action.h"

#include "capture/files/capture_file_name.h"
#include "capture/files/file_names.h"
#include "capture/files/free_file_paths.h"
#include "capture/files/move_into_place.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/move_or_copy_file.h"
#include "core/records/file_kinds.h"
#include "core/state/container.h"

#include <QDir>
#include <QtConcurrent>

#include <QCoroFuture>

#include <exception>

namespace Glintpane {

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

namespace {

// Runs on a worker: reserves a free name for each path and moves or copies the file
// there; gives the destinations of the files placed, in path order.
QStringList placeFiles(const QString &folder, const QStringList &paths, const QSet<QString> &owned,
                       const QDateTime &localTime, bool move)
{
    FreeFilePaths names(folder, owned);
    QStringList placed;
    for (const QString &path : paths) {
        QString destination;
        try {
            destination = names.reserve(importedFileName(path, imagePickerPrefix, localTime));
            moveOrCopyFile(path, destination, move);
            placed.append(destination);
        } catch (const std::exception &) {
            if (!destination.isEmpty())
                deleteFileIfExists(destination);
        }
    }
    return placed;
}

// Puts the imported items in front of the list as it is when its turn comes. When the
// list cannot be written no item names the copies, which would then lie in the folder
// unseen: they are removed.
struct AddImportedItemsAction
{
    QString folder;
    QList<GalleryItem> items;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const
    {
        try {
            return gallery.save(items + gallery.state());
        } catch (...) {
            for (const GalleryItem &item : items)
                deleteFileIfExists(joinPath(folder, item.fileName));
            throw;
        }
    }
};

} // namespace

QCoro::Task<void> AddFilesToGalleryAction::reduce(Container &container) const
{
    GalleryNotifier &gallery = container.notifier(galleryProvider);
    const QDateTime importTime = gallery.now();
    // Files of items added from now on exist on the disk, where the exclusive creation
    // of each reservation sees them; the items named now may have lost theirs.
    const QSet<QString> owned = galleryItemPaths(folder, gallery.state());
    const std::shared_ptr<QList<GalleryItem>> result = added;
    const QFuture<QStringList> placing =
        QtConcurrent::run([folder = folder, paths = paths, owned, localTime = importTime.toLocalTime(),
                           moving = move] { return placeFiles(folder, paths, owned, localTime, moving); });
    const QStringList placed = co_await placing;
    if (placed.isEmpty())
        co_return;

    AddImportedItemsAction add{folder, {}};
    for (const QString &destination : placed)
        add.items.append(
            createGalleryItem(destination.mid(destination.lastIndexOf(QDir::separator()) + 1), importTime));
    const QList<GalleryItem> items = add.items;
    co_await container.dispatch(galleryProvider, std::move(add));
    if (result)
        *result = items;
}

} // namespace Glintpane
