#include "ui/pages/gallery/gallery_thumbnail_provider.h"

#include "capture/gallery/image_decoding.h"
#include "capture/gallery/thumbnail_cache.h"

#include <QHash>
#include <QQmlEngine>
#include <QRunnable>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

namespace Glintpane {

namespace {

constexpr int DefaultWidth = ThumbnailCache::galleryTileWidth;

QString cacheKey(const QString &id, QSize bound)
{
    return id + QLatin1Char('@') + QString::number(bound.width()) + QLatin1Char('x') +
           QString::number(bound.height());
}

const QString HeldPrefix = QStringLiteral("held/");

struct HeldImages
{
    QMutex mutex;
    QHash<QString, QImage> images;
    quint64 next = 0;
};

HeldImages &heldImages()
{
    static HeldImages held;
    return held;
}

QImage heldById(const QString &id)
{
    HeldImages &held = heldImages();
    QMutexLocker lock(&held.mutex);
    return held.images.value(id);
}

qsizetype costOf(const QImage &image)
{
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

// What a decode on the pool shares with its response: the response may be gone by the
// time the decode ends (the engine deletes it once it has finished, which a cancelled
// response must also tell it).
struct ThumbnailJob
{
    QMutex mutex;
    QQuickImageResponse *response = nullptr; // null once the response is deleted
    QImage image;
    QString error;
    bool told = false; // finished() is sent once
    std::atomic_bool cancelled = false;

    // Sends finished() from the response's own thread once it runs its events again: by
    // then the engine has connected to it, even when the image was ready before
    // requestImageResponse returned (a thumbnail read back from disk often is). Must be
    // called with the mutex held.
    void tellLocked()
    {
        if (told || !response)
            return;
        told = true;
        QMetaObject::invokeMethod(
            response, [r = response] { Q_EMIT r->finished(); }, Qt::QueuedConnection);
    }

    void finish(QImage decoded)
    {
        QMutexLocker lock(&mutex);
        if (told || !response)
            return;
        image = std::move(decoded);
        if (image.isNull())
            error = QStringLiteral("The image cannot be read");
        tellLocked();
    }
};

class ThumbnailResponse : public QQuickImageResponse
{
public:
    explicit ThumbnailResponse(std::shared_ptr<ThumbnailJob> job) : m_job(std::move(job))
    {
        m_job->response = this;
    }
    ~ThumbnailResponse() override
    {
        QMutexLocker lock(&m_job->mutex);
        m_job->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        QMutexLocker lock(&m_job->mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_job->image);
    }
    QString errorString() const override
    {
        QMutexLocker lock(&m_job->mutex);
        return m_job->error;
    }
    // A cancelled response is deleted only once it has told the engine it finished. It
    // does so at once rather than when its decode ends: the engine may be closing, and
    // the thread that would hear a later signal gone with it.
    void cancel() override
    {
        m_job->cancelled = true;
        QMutexLocker lock(&m_job->mutex);
        m_job->tellLocked();
    }

private:
    std::shared_ptr<ThumbnailJob> m_job;
};

} // namespace

GalleryThumbnailProvider::GalleryThumbnailProvider(qsizetype cacheBytes)
    : m_cache(cacheBytes / 1024), m_onDisk(cacheBytes > 0)
{
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
}

GalleryThumbnailProvider::~GalleryThumbnailProvider()
{
    m_pool.clear();
    m_pool.waitForDone();
}

// "<version>/<path in base64url>": no character of a file name can confuse the URL.
QUrl GalleryThumbnailProvider::sourceFor(const QString &path, qint64 version, const char *provider)
{
    const QByteArray encoded =
        path.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(QLatin1String(provider), QString::number(version), QString::fromLatin1(encoded)));
}

QUrl GalleryThumbnailProvider::holdImage(const QImage &image)
{
    HeldImages &held = heldImages();
    QMutexLocker lock(&held.mutex);
    const QString id = HeldPrefix + QString::number(++held.next);
    held.images.insert(id, image);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(viewerProviderId), id));
}

QImage GalleryThumbnailProvider::heldImage(const QUrl &source)
{
    return heldById(source.path().mid(1));
}

void GalleryThumbnailProvider::releaseImage(const QUrl &source)
{
    HeldImages &held = heldImages();
    QMutexLocker lock(&held.mutex);
    held.images.remove(source.path().mid(1));
}

void GalleryThumbnailProvider::installInto(QQmlEngine &engine)
{
    engine.addImageProvider(QLatin1String(providerId), new GalleryThumbnailProvider);
    // Viewer pages are few and large: the views' own cache keeps the ones in use.
    engine.addImageProvider(QLatin1String(viewerProviderId), new GalleryThumbnailProvider(0));
}

QString GalleryThumbnailProvider::pathOf(const QString &id)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(id.mid(slash + 1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

QImage GalleryThumbnailProvider::cached(const QString &id, QSize bound) const
{
    QMutexLocker lock(&m_mutex);
    const QImage *image = m_cache.object(cacheKey(id, bound));
    return image ? *image : QImage();
}

void GalleryThumbnailProvider::store(const QString &id, QSize bound, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    if (m_cache.maxCost() > 0)
        m_cache.insert(cacheKey(id, bound), new QImage(image), costOf(image));
}

QQuickImageResponse *GalleryThumbnailProvider::requestImageResponse(const QString &id,
                                                                    const QSize &requestedSize)
{
    auto job = std::make_shared<ThumbnailJob>();
    auto *response = new ThumbnailResponse(job);
    // A source without a size is a thumbnail of the usual width.
    const QSize bound =
        requestedSize.width() > 0 || requestedSize.height() > 0 ? requestedSize : QSize(DefaultWidth, 0);
    const QImage hit = cached(id, bound);
    if (!hit.isNull()) {
        job->finish(hit);
        return response;
    }
    if (id.startsWith(HeldPrefix)) {
        m_pool.start([id, bound, job] {
            const QImage image = heldById(id);
            const QSize size = sizeWithin(image.size(), bound);
            job->finish(size == image.size()
                            ? image
                            : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        });
        return response;
    }
    const QString path = pathOf(id);
    m_pool.start([this, id, bound, path, job] {
        // A thumbnail scrolled away before its turn is not decoded.
        QImage image;
        if (!job->cancelled && !path.isEmpty())
            image = m_onDisk ? ThumbnailCache().imageWithin(path, bound) : decodeImageWithin(path, bound);
        if (!image.isNull())
            store(id, bound, image);
        job->finish(std::move(image));
    });
    return response;
}

} // namespace Glintpane
