#include "capture/gallery/gallery_reconciliation.h"

#include "capture/files/file_names.h"
#include "capture/files/move_into_place.h"
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/image_decoding.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/persistence_service.h"
#include "core/records/file_kinds.h"

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace Glintpane {

namespace {

// Whether the PNG's chunks run on to its end chunk: each chunk's header gives its
// length, so the walk reads a few bytes a chunk. Bytes after the end chunk (some tools
// add them) do not matter.
bool pngReachesItsEnd(QFile &file)
{
    constexpr qint64 signature = 8;
    constexpr qint64 chunkFrame = 12; // length, type and checksum
    qint64 at = signature;
    while (file.seek(at)) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return false;
        const quint32 length = (quint32(quint8(header[0])) << 24) | (quint32(quint8(header[1])) << 16) |
                               (quint32(quint8(header[2])) << 8) | quint32(quint8(header[3]));
        const qint64 next = at + chunkFrame + qint64(length);
        if (next > file.size())
            return false;
        if (header.mid(4, 4) == "IEND")
            return true;
        at = next;
    }
    return false;
}

// Whether the JPEG holds an end marker. It need not be the file's last bytes: a photo
// may carry more after it (a motion photo's video), and a whole file of a user's is
// never taken for a half one.
bool jpegHasAnEnd(QFile &file)
{
    constexpr qint64 block = 1 << 20;
    file.seek(0);
    char previous = 0;
    while (!file.atEnd()) {
        const QByteArray bytes = file.read(block);
        if (bytes.isEmpty())
            return false;
        if (previous == '\xff' && bytes.front() == '\xd9')
            return true;
        if (bytes.contains("\xff\xd9"))
            return true;
        previous = bytes.back();
    }
    return false;
}

// Whether the file's own format says where it ends, and it gets there.
bool endsWhole(QFile &file, const QByteArray &format)
{
    if (format == "png")
        return pngReachesItsEnd(file);
    if (format == "jpeg" || format == "jpg")
        return jpegHasAnEnd(file);
    return true;
}

// A name the Gallery could have given: every segment as it would have sanitised it.
bool isOurName(const QString &relative)
{
    if (fileTypeOf(relative) != FileType::image)
        return false;
    const QStringList segments = relative.split(QLatin1Char('/'));
    return std::all_of(segments.cbegin(), segments.cend(), [](const QString &segment) {
        return segment != QLatin1String(".") && segment != QLatin1String("..") &&
               sanitizeFileName(segment) == segment;
    });
}

bool isUnfinishedUpload(const QString &name)
{
    // Uploads written in the destination's own folder, by builds that did so.
    static const QRegularExpression tempName(
        QStringLiteral("^\\..+\\.[0-9a-f]{32}\\.[0-9a-f]{32}\\.uploading$"));
    return tempName.match(name).hasMatch();
}

} // namespace

namespace {

// A picture whose header claims more pixels than any decode may allocate: it may well be
// whole, only too large to show, so it is neither listed nor removed.
bool isBeyondDecoding(const QString &path)
{
    const QSize size = QImageReader(path).size();
    return size.isValid() && qint64(size.width()) * size.height() > maxDecodedPixels;
}

} // namespace

bool isWholeImageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const QByteArray format = QImageReader::imageFormat(&file);
    if (format.isEmpty()) {
        // No reader of this build knows the content: judged by its extension's format.
        const QByteArray named = fileExtension(path).toLatin1();
        return !QImageReader::supportedImageFormats().contains(named == "jpg" ? QByteArray("jpeg") : named);
    }
    file.seek(0);
    QImageReader reader(&file, format);
    const QSize size = reader.size();
    if (!reader.canRead() || (size.isValid() && qint64(size.width()) * size.height() > maxDecodedPixels))
        return false;
    return endsWhole(file, format);
}

GalleryReconciliation reconcileGalleryFolder(const QString &galleryFolder, const QList<GalleryItem> &items)
{
    GalleryReconciliation found;
    if (!QFileInfo(galleryFolder).isDir())
        return found;
    const QSet<QString> listed = galleryItemPaths(galleryFolder, items);
    const QDir folder(galleryFolder);
    struct Unlisted
    {
        QString relative;
        QDateTime written;
    };
    QList<Unlisted> unlisted;
    QDirIterator files(galleryFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QFileInfo info = files.fileInfo();
        if (info.isSymLink() || !info.isFile())
            continue;
        const QString relative = folder.relativeFilePath(path);
        if (listed.contains(joinPath(galleryFolder, QDir::toNativeSeparators(relative))))
            continue;
        if (isUnfinishedUpload(info.fileName())) {
            if (QFile::remove(path))
                found.removed.append(path);
            continue;
        }
        if (!isOurName(relative) || isBeyondDecoding(path))
            continue;
        if (isWholeImageFile(path)) {
            unlisted.append({relative, info.lastModified().toUTC()});
        } else if (QFile::remove(path)) {
            found.removed.append(path);
        }
    }
    std::stable_sort(unlisted.begin(), unlisted.end(),
                     [](const Unlisted &a, const Unlisted &b) { return a.written > b.written; });
    for (const Unlisted &file : unlisted)
        found.relisted.append(createGalleryItem(QDir::toNativeSeparators(file.relative), file.written));
    return found;
}

QCoro::Task<void> reconcileStoredGallery(std::shared_ptr<PersistenceService> persistence)
{
    const Logger &logger = Loggers::fileSaver();
    const QString folder = persistence->galleryDirectory();
    const QList<GalleryItem> items = persistence->getGalleryItems();
    const QFuture<GalleryReconciliation> looking = QtConcurrent::run([folder, items] {
        removeStaleLandingFiles(uploadTempFolder(folder));
        return reconcileGalleryFolder(folder, items);
    });
    const GalleryReconciliation found = co_await looking;
    for (const QString &path : found.removed)
        logger.info(QStringLiteral("Removed an unfinished file of the Gallery: ") +
                    QDir::toNativeSeparators(path));
    if (found.relisted.isEmpty())
        co_return;
    try {
        persistence->setGalleryItems(found.relisted + items);
        logger.info(
            QStringLiteral("Listed %1 file(s) of the Gallery that had no item").arg(found.relisted.size()));
    } catch (const std::exception &error) {
        logger.warning(QStringLiteral("Could not list the Gallery's files that had no item"),
                       QString::fromUtf8(error.what()));
    }
}

} // namespace Glintpane
