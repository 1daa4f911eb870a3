#include "capture/gallery/thumbnail_cache.h"

#include "capture/gallery/image_decoding.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <array>
#include <cstdlib>

namespace Glintpane {

namespace {

struct Folder
{
    int side;
    const char *name;
};
constexpr std::array folders{Folder{256, "large"}, Folder{512, "x-large"}, Folder{1024, "xx-large"}};

const char *folderName(int side)
{
    for (const Folder &folder : folders) {
        if (folder.side == side)
            return folder.name;
    }
    return nullptr;
}

QString mtimeOf(const QFileInfo &info)
{
    return QString::number(info.lastModified().toSecsSinceEpoch());
}

// Other programs round the scaled size their own way.
bool nearly(QSize a, QSize b)
{
    return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

bool makePrivateFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One worker at a low priority: a capture's thumbnail is never urgent.
class BackgroundPool : public QThreadPool
{
public:
    BackgroundPool()
    {
        setMaxThreadCount(1);
        setThreadPriority(QThread::LowPriority);
        // A static pool outlives the application object, and a write still running then
        // reaches image writers that are gone. Thumbnails not yet made are made again
        // when their tile is first shown, so those still waiting are dropped.
        qAddPostRoutine(&BackgroundPool::finishBeforeTheApplicationEnds);
    }

private:
    static void finishBeforeTheApplicationEnds();
};
Q_GLOBAL_STATIC(BackgroundPool, backgroundPool)

void BackgroundPool::finishBeforeTheApplicationEnds()
{
    backgroundPool->clear();
    backgroundPool->waitForDone();
}

} // namespace

QString ThumbnailCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/thumbnails");
}

ThumbnailCache::ThumbnailCache(QString root) : m_root(std::move(root))
{
}

QString ThumbnailCache::uriOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

int ThumbnailCache::folderSideFor(QSize shown)
{
    const int longer = std::max(shown.width(), shown.height());
    for (const Folder &folder : folders) {
        if (longer <= folder.side)
            return folder.side;
    }
    return 0;
}

QString ThumbnailCache::thumbnailPath(const QString &path, int side) const
{
    const QByteArray hash = QCryptographicHash::hash(uriOf(path).toUtf8(), QCryptographicHash::Md5).toHex();
    return m_root + QLatin1Char('/') + QLatin1String(folderName(side)) + QLatin1Char('/') +
           QString::fromLatin1(hash) + QStringLiteral(".png");
}

void ThumbnailCache::remove(const QString &path) const
{
    for (const Folder &folder : folders)
        QFile::remove(thumbnailPath(path, folder.side));
}

QImage ThumbnailCache::imageWithin(const QString &path, QSize bound, QString *error) const
{
    const QFileInfo info(path);
    // Only the header: the size the file claims, which decides the folder.
    const QSize full = info.isFile() ? QImageReader(path).size() : QSize();
    const QSize shown = full.isValid() ? sizeWithin(full, bound) : QSize();
    const int side = shown.isValid() ? folderSideFor(shown) : 0;
    if (side == 0)
        return decodeImageWithin(path, bound, error);

    const QString thumbnail = thumbnailPath(path, side);
    const QSize expected = sizeWithin(full, QSize(side, side));
    QImage image = readValid(path, thumbnail, expected);
    if (image.isNull()) {
        image = decodeImageWithin(path, QSize(side, side), error);
        if (image.isNull())
            return image;
        write(path, thumbnail, image, full);
    }
    if (image.size() != shown)
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void ThumbnailCache::prepare(const QString &path) const
{
    imageWithin(path, QSize(galleryTileWidth, 0));
}

QImage ThumbnailCache::readValid(const QString &path, const QString &thumbnail, QSize expected) const
{
    QImageReader reader(thumbnail, "png");
    // A thumbnail is no larger than its folder's side; one that claims more is not read.
    if (!reader.canRead() || !nearly(reader.size(), expected))
        return {};
    // The reader's own text() splits keys at their first colon: the keys are taken from
    // the image, which is small enough by now.
    const QImage image = reader.read();
    const QFileInfo info(path);
    if (image.isNull() || image.text(QStringLiteral("Thumb::URI")) != uriOf(path) ||
        image.text(QStringLiteral("Thumb::MTime")) != mtimeOf(info))
        return {};
    const QString size = image.text(QStringLiteral("Thumb::Size"));
    if (!size.isEmpty() && size != QString::number(info.size()))
        return {};
    return image;
}

void ThumbnailCache::write(const QString &path, const QString &thumbnail, const QImage &image,
                           QSize full) const
{
    // A thumbnail is a copy: failing to write one only means decoding again next time.
    const QString folder = QFileInfo(thumbnail).path();
    if (!makePrivateFolder(m_root) || !makePrivateFolder(folder))
        return;
    const QFileInfo info(path);
    QSaveFile file(thumbnail);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Keys set on the image, not the writer: the writer's split at the first colon.
    QImage tagged = image;
    tagged.setText(QStringLiteral("Thumb::URI"), uriOf(path));
    tagged.setText(QStringLiteral("Thumb::MTime"), mtimeOf(info));
    tagged.setText(QStringLiteral("Thumb::Size"), QString::number(info.size()));
    tagged.setText(QStringLiteral("Thumb::Image::Width"), QString::number(full.width()));
    tagged.setText(QStringLiteral("Thumb::Image::Height"), QString::number(full.height()));
    tagged.setText(QStringLiteral("Software"), QStringLiteral("Glintpane"));
    QImageWriter writer(&file, "png");
    if (writer.write(tagged))
        file.commit();
}

void prepareThumbnailInBackground(const QString &path)
{
    backgroundPool->start([path] { ThumbnailCache().prepare(path); });
}

void waitForBackgroundThumbnails()
{
    backgroundPool->waitForDone();
}

} // namespace Glintpane
