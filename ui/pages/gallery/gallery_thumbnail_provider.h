#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <QUrl>

class QQmlEngine;

namespace Glintpane {

// Gallery images for the views (sources made by sourceFor): thumbnails, and the pages
// of the image viewer and the editor. Each file is decoded no larger than the size
// asked for, whatever size it claims (decodeImageWithin), on a pool of its own, off
// the event loop; thumbnails are kept in a cache bounded by its bytes, so scrolling
// back shows them at once, and on disk (ThumbnailCache), so that after a restart they
// are read back instead of decoded. The version in the id makes an edited file a new
// entry. Images held in memory are served by the viewer's provider too.
class GalleryThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "gallerythumb";
    // The viewer's and the editor's pages: the same decoding without a cache of its own
    // (in memory or on disk).
    static constexpr const char *viewerProviderId = "galleryimage";
    // About a hundred 500-wide thumbnails of wide screenshots.
    static constexpr qsizetype defaultCacheBytes = 48 * 1024 * 1024;

    explicit GalleryThumbnailProvider(qsizetype cacheBytes = defaultCacheBytes);
    ~GalleryThumbnailProvider() override;

    // The image source of a file's thumbnail; the version makes an edited file new.
    static QUrl sourceFor(const QString &path, qint64 version, const char *provider = providerId);
    // An image that exists only in memory (an edit while its file is written), shown
    // through the viewer's source this gives until it is released.
    static QUrl holdImage(const QImage &image);
    static void releaseImage(const QUrl &source);
    // The image held under a source; null once released.
    static QImage heldImage(const QUrl &source);
    // Both providers and the shadows, into the engine that shows the Gallery.
    static void installInto(QQmlEngine &engine);
    // The file path that a source's id names; empty when it names none.
    static QString pathOf(const QString &id);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The cached image of an id decoded within a size, or a null image.
    QImage cached(const QString &id, QSize bound) const;
    void store(const QString &id, QSize bound, const QImage &image);

private:
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_cache;
    QThreadPool m_pool;
    bool m_onDisk; // thumbnails through ThumbnailCache; the viewer's pages decode directly
};

} // namespace Glintpane
