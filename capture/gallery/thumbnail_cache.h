#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace Glintpane {

// Thumbnails on disk in the folders that file managers share: <root>/large (256 pixels
// on the longer side), <root>/x-large (512) and <root>/xx-large (1024), each a PNG named
// after the MD5 of the file's URI and carrying Thumb::URI, Thumb::MTime and Thumb::Size
// of the file it shows. One is believed only while all three still match the file, so an
// edited or replaced image is decoded again. Files are written whole under a temporary
// name and renamed, readable by the user alone. Every call is safe from any thread.
class ThumbnailCache
{
public:
    // The Gallery's tiles are this many logical pixels wide.
    static constexpr int galleryTileWidth = 500;

    // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails.
    static QString defaultRoot();
    explicit ThumbnailCache(QString root = defaultRoot());

    // The file's URI as the thumbnail's name and Thumb::URI hold it.
    static QString uriOf(const QString &path);
    // The side of the folder that holds a thumbnail shown at `shown` pixels; 0 when
    // none is that large.
    static int folderSideFor(QSize shown);
    // Where the thumbnail of the file lies in the folder of that side.
    QString thumbnailPath(const QString &path, int side) const;

    // The file's image within `bound`, as decodeImageWithin gives it, taken from a
    // thumbnail on disk when one matches the file; otherwise the file is decoded and its
    // thumbnail written. A null image (and the reason in `error`) when the file cannot
    // be read.
    QImage imageWithin(const QString &path, QSize bound, QString *error = nullptr) const;

    // Writes the file's thumbnail for a Gallery tile, unless a matching one is there.
    void prepare(const QString &path) const;

    // Deletes every thumbnail of the file at `path` (which may be gone already).
    void remove(const QString &path) const;

private:
    QImage readValid(const QString &path, const QString &thumbnail, QSize expected) const;
    void write(const QString &path, const QString &thumbnail, const QImage &image, QSize full) const;

    QString m_root;
};

// Writes the thumbnail of a Gallery file on a worker of its own (ThumbnailCache::prepare),
// so that saving the file does not wait for it.
void prepareThumbnailInBackground(const QString &path);
// Completes the thumbnails started so far (for tests and benchmarks).
void waitForBackgroundThumbnails();

} // namespace Glintpane
