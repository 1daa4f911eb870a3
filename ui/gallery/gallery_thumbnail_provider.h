#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <QUrl>

// Gallery thumbnails for the views (sources made by sourceFor): each
// file is decoded at the width asked for (never at full size where the format can
// scale while decoding) on a pool of its own, off the event loop, and the result is
// kept in a cache bounded by its bytes, so scrolling back shows it at once. The
// version in the id makes an edited file a new entry.
class GalleryThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "gallerythumb";
    // About a hundred 500-wide thumbnails of wide screenshots.
    static constexpr qsizetype defaultCacheBytes = 48 * 1024 * 1024;

    explicit GalleryThumbnailProvider(qsizetype cacheBytes = defaultCacheBytes);
    ~GalleryThumbnailProvider() override;

    // The image source of a file's thumbnail; the version makes an edited file new.
    static QUrl sourceFor(const QString &path, qint64 version);
    // The file path that a source's id names; empty when it names none.
    static QString pathOf(const QString &id);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The cached thumbnail of an id at a width, or a null image.
    QImage cached(const QString &id, int width) const;
    void store(const QString &id, int width, const QImage &image);

    // The file's image decoded so that it is `width` wide (never wider than the file);
    // a null image when it cannot be read.
    static QImage decodeAtWidth(const QString &path, int width);

private:
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_cache;
    QThreadPool m_pool;
};
