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

#include <QDir>
#include <QtConcurrent>

#include <QCoroFuture>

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

namespace {

struct PlannedCopy
{
    QString source;
    QString destination;
};

// Runs on a worker: which copies worked.
QList<bool> placeFiles(const QList<PlannedCopy> &copies, bool move)
{
    QList<bool> placed;
    placed.reserve(copies.size());
    for (const PlannedCopy &copy : copies) {
        try {
            moveOrCopyFile(copy.source, copy.destination, move);
            placed.append(true);
        } catch (const std::exception &) {
            placed.append(false);
        }
    }
    return placed;
}

} // namespace

QCoro::Task<QList<GalleryItem>> AddFilesToGalleryAction::reduce(GalleryNotifier &gallery) const
{
    const QDateTime importTime = gallery.now();
    const QSet<QString> owned = galleryItemPaths(folder, gallery.state());
    // Free names are reserved here, one after another, so no two files share one.
    QList<PlannedCopy> copies;
    for (const QString &path : paths) {
        try {
            copies.append(
                {path,
                 uniqueFilePath(folder, importedFileName(path, imagePickerPrefix, importTime.toLocalTime()),
                                owned)});
        } catch (const std::exception &) {
        }
    }
    const bool moving = move;
    const QFuture<QList<bool>> placing =
        QtConcurrent::run([copies, moving] { return placeFiles(copies, moving); });
    const QList<bool> placed = co_await placing;

    QList<GalleryItem> items;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const QString &destination = copies.at(i).destination;
        if (!placed.value(i)) {
            deleteFileIfExists(destination);
            continue;
        }
        items.append(
            createGalleryItem(destination.mid(destination.lastIndexOf(QDir::separator()) + 1), importTime));
    }
    if (items.isEmpty())
        co_return gallery.state();
    QList<GalleryItem> list;
    try {
        list = gallery.save(items + gallery.state());
    } catch (...) {
        // No item names the copies: they would lie in the folder unseen.
        for (const GalleryItem &item : items)
            deleteFileIfExists(joinPath(folder, item.fileName));
        throw;
    }
    if (added)
        *added = items;
    co_return list;
}
