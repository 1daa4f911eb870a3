#include "capture/gallery/add_files_to_gallery_action.h"

#include "capture/files/capture_file_name.h"
#include "capture/files/file_names.h"
#include "capture/files/free_file_paths.h"
#include "capture/files/move_into_place.h"
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/move_or_copy_file.h"
#include "core/records/file_kinds.h"
#include "core/state/container.h"
#include "net/discovery/completion_latch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <optional>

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

// Runs on a worker: copies (or moves) the file beside the Gallery under a temporary
// name, then moves it whole to a free name in the folder, so that no name of the Gallery
// ever holds part of a file. Gives the destination, or nothing when the file could not
// be placed (then nothing of it is left, and a moved file is put back where it was).
std::optional<QString> placeFile(FreeFilePaths &names, const QString &tempFolder, const QString &path,
                                 const QDateTime &localTime, bool move)
{
    QString temporary;
    try {
        temporary = landingTempPath(tempFolder);
        moveOrCopyFile(path, temporary, move);
        return names.moveInto(temporary, importedFileName(path, imagePickerPrefix, localTime));
    } catch (const std::exception &) {
        if (temporary.isEmpty())
            return std::nullopt;
        if (move && !QFileInfo::exists(path) && QFile::rename(temporary, path))
            return std::nullopt;
        deleteFileIfExists(temporary);
        return std::nullopt;
    }
}

// Runs on a worker: places the files one after another and reports each destination
// as soon as its file is in, then an empty text when it is done. Stops before the next
// file once `stop` is set.
void placeFiles(QPromise<QString> &promise, FreeFilePaths &names, const QString &tempFolder,
                const QStringList &paths, const QDateTime &localTime, bool move,
                const std::atomic<bool> &stop)
{
    for (const QString &path : paths) {
        if (stop)
            break;
        if (std::optional<QString> destination = placeFile(names, tempFolder, path, localTime, move))
            promise.addResult(*destination);
    }
    promise.addResult(QString());
}

// Lists files as they are placed: after the items of the files placed before them, so that the
// batch keeps the order of its paths, or in front when there are none. When the list
// cannot be written no item names the files, which would then lie in the folder unseen:
// they are removed.
struct AddImportedItemsAction
{
    QString folder;
    QList<GalleryItem> items;
    std::optional<QString> after;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const
    {
        QList<GalleryItem> list = gallery.state();
        qsizetype at = 0;
        if (after) {
            const auto previous = std::find_if(list.cbegin(), list.cend(), [this](const GalleryItem &listed) {
                return listed.id == *after;
            });
            if (previous != list.cend())
                at = previous - list.cbegin() + 1;
        }
        for (qsizetype i = 0; i < items.size(); ++i)
            list.insert(at + i, items.at(i));
        try {
            return gallery.save(std::move(list));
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
    // Files of items added from now on exist on the disk, where each move sees them;
    // the items named now may have lost theirs, and a capture's name is promised.
    const auto names = std::make_shared<FreeFilePaths>(folder, galleryItemPaths(folder, gallery.state()) +
                                                                   gallery.promisedPaths());
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    const QFuture<QString> placing = QtConcurrent::run([names, stop, tempFolder = uploadTempFolder(folder),
                                                        localTime = importTime.toLocalTime(), moving = move,
                                                        paths = paths](QPromise<QString> &promise) {
        placeFiles(promise, *names, tempFolder, paths, localTime, moving, *stop);
    });
    // Each report of the worker finishes the latch of the moment; a wait takes a new one.
    auto reported = std::make_shared<CompletionLatch>();
    QFutureWatcher<QString> watcher;
    const auto report = [&reported] { reported->finish(); };
    QObject::connect(&watcher, &QFutureWatcherBase::resultsReadyAt, &watcher, report);
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &watcher, report);
    watcher.setFuture(placing);

    // Each file is listed as soon as it is in; the files placed while the list is
    // written are listed together next: an import cut short keeps what it has placed,
    // listed.
    const std::shared_ptr<QList<GalleryItem>> result = added;
    QList<GalleryItem> landed;
    std::exception_ptr failed;
    int taken = 0;
    bool done = false;
    while (!done) {
        const bool finished = placing.isFinished();
        const int available = placing.resultCount();
        if (available == taken && finished)
            break;
        if (available == taken) {
            const std::shared_ptr<CompletionLatch> latch = reported;
            QCoro::Task<void> waiting = latch->wait();
            co_await std::move(waiting);
            reported = std::make_shared<CompletionLatch>();
            continue;
        }
        // A turn of the event loop before each write of the list: a large import never
        // holds the loop for longer than one write, and what waits meanwhile runs first.
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(turn);
        const int ready = placing.resultCount();
        AddImportedItemsAction add{
            folder, {}, landed.isEmpty() ? std::nullopt : std::optional(landed.last().id)};
        for (; taken < ready; ++taken) {
            const QString destination = placing.resultAt(taken);
            if (destination.isEmpty()) {
                done = true;
                break;
            }
            add.items.append(createGalleryItem(
                destination.mid(destination.lastIndexOf(QDir::separator()) + 1), importTime));
        }
        if (add.items.isEmpty())
            continue;
        const QList<GalleryItem> items = add.items;
        try {
            co_await container.dispatch(galleryProvider, std::move(add));
            landed += items;
        } catch (...) {
            failed = std::current_exception();
        }
        if (failed)
            break;
    }
    if (failed) {
        // The files placed meanwhile would have no item either.
        *stop = true;
        const QFuture<QString> ending = placing;
        co_await ending;
        for (const QString &orphan : placing.results().mid(taken))
            deleteFileIfExists(orphan);
    }
    if (result)
        *result = landed;
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace Glintpane
