// Thumbnails on disk as file managers share them: where they go, what they carry, when
// one is believed instead of decoding the file, and when it is made again.

#include "capture/gallery/thumbnail_cache.h"
#include "support/png_bomb.h"
#include "support/test_files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QString mtimeOf(const QString &path)
{
    return QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

// A thumbnail as another program might leave it: these pixels and these keys.
void writeThumbnail(const QString &at, const QImage &image, const QHash<QString, QString> &keys)
{
    QImage tagged = image;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        tagged.setText(it.key(), it.value());
    QVERIFY(tagged.save(at, "png"));
}

} // namespace

class TestThumbnailCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString root() const { return m_dir->filePath(QStringLiteral("thumbnails")); }

    QString original(QSize size, QColor colour = Qt::green,
                     const QString &name = QStringLiteral("shot 1.png"))
    {
        const QString path = m_dir->filePath(name);
        filled(size, colour).save(path, "PNG");
        return path;
    }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void writesAThumbnailFileManagersCanRead()
    {
        const QString path = original(QSize(1920, 1080));
        const ThumbnailCache cache(root());
        const QImage shown = cache.imageWithin(path, QSize(500, 0));
        QCOMPARE(shown.size(), QSize(500, 281));
        QCOMPARE(centre(shown), QColor(Qt::green));

        const QString uri = QStringLiteral("file://") + m_dir->path() + QStringLiteral("/shot%201.png");
        QCOMPARE(ThumbnailCache::uriOf(path), uri);
        const QString name =
            QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex());
        const QString thumbnail = root() + QStringLiteral("/x-large/") + name + QStringLiteral(".png");
        QCOMPARE(cache.thumbnailPath(path, 512), thumbnail);
        QImageReader reader(thumbnail);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage written = reader.read();
        QCOMPARE(written.size(), QSize(512, 288));
        QCOMPARE(written.text("Thumb::URI"), uri);
        QCOMPARE(written.text("Thumb::MTime"), mtimeOf(path));
        QCOMPARE(written.text("Thumb::Size"), QString::number(QFileInfo(path).size()));
        // The user's alone, and nothing left beside it.
        QCOMPARE(QFileInfo(thumbnail).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(QFileInfo(root()).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(QDir(root() + QStringLiteral("/x-large")).entryList(QDir::Files).size(), 1);
    }

    void folderFollowsTheShownSize_data()
    {
        QTest::addColumn<QSize>("full");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QString>("folder"); // empty: none is written
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("small screenshot") << QSize(240, 120) << QSize(500, 0) << "large" << QSize(240, 120);
        QTest::newRow("tile of a wide screen")
            << QSize(1920, 1080) << QSize(500, 0) << "x-large" << QSize(512, 288);
        QTest::newRow("tall screen: 889 high")
            << QSize(1080, 1920) << QSize(500, 0) << "xx-large" << QSize(576, 1024);
        QTest::newRow("tile at twice the pixels")
            << QSize(3840, 2160) << QSize(1000, 0) << "xx-large" << QSize(1024, 576);
        QTest::newRow("larger than any folder") << QSize(3840, 2160) << QSize(2000, 0) << "" << QSize();
    }

    void folderFollowsTheShownSize()
    {
        QFETCH(QSize, full);
        QFETCH(QSize, bound);
        QFETCH(QString, folder);
        QFETCH(QSize, thumbnail);
        const QString path = original(full);
        const QImage shown = ThumbnailCache(root()).imageWithin(path, bound);
        QCOMPARE(centre(shown), QColor(Qt::green));
        const QStringList written = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(written, folder.isEmpty() ? QStringList() : QStringList{folder});
        if (!folder.isEmpty())
            QCOMPARE(QImageReader(QDir(root() + '/' + folder).entryInfoList(QDir::Files).value(0).filePath())
                         .size(),
                     thumbnail);
    }

    // A thumbnail whose keys match is shown as it is, the file itself left unread;
    // any mismatch, or a thumbnail that cannot be one, makes the file decoded again
    // and the thumbnail written anew.
    void believesOnlyAThumbnailThatMatchesTheFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("believed");
        QTest::newRow("every key matches") << "" << true;
        QTest::newRow("another file's URI") << "uri" << false;
        QTest::newRow("modified since") << "mtime" << false;
        QTest::newRow("size changed") << "size" << false;
        QTest::newRow("no modification time") << "no mtime" << false;
        QTest::newRow("claims a huge picture") << "huge" << false;
        QTest::newRow("not a PNG") << "garbage" << false;
    }

    void believesOnlyAThumbnailThatMatchesTheFile()
    {
        QFETCH(QString, fault);
        QFETCH(bool, believed);
        const QString path = original(QSize(1920, 1080));
        const ThumbnailCache cache(root());
        const QString thumbnail = cache.thumbnailPath(path, 512);
        QVERIFY(QDir().mkpath(QFileInfo(thumbnail).path()));
        QHash<QString, QString> keys{{"Thumb::URI", ThumbnailCache::uriOf(path)},
                                     {"Thumb::MTime", mtimeOf(path)},
                                     {"Thumb::Size", QString::number(QFileInfo(path).size())}};
        if (fault == QLatin1String("uri"))
            keys["Thumb::URI"] = ThumbnailCache::uriOf(m_dir->filePath("other.png"));
        else if (fault == QLatin1String("mtime"))
            keys["Thumb::MTime"] = QString::number(mtimeOf(path).toLongLong() - 60);
        else if (fault == QLatin1String("size"))
            keys["Thumb::Size"] = QStringLiteral("12");
        else if (fault == QLatin1String("no mtime"))
            keys.remove("Thumb::MTime");
        if (fault == QLatin1String("garbage"))
            writeTestFile(thumbnail, "not a PNG at all");
        else if (fault == QLatin1String("huge"))
            writeTestFile(thumbnail, pngBomb(5600, 5600, Qt::red));
        else
            writeThumbnail(thumbnail, filled(QSize(512, 288), Qt::red), keys);

        const QImage shown = cache.imageWithin(path, QSize(500, 0));
        QCOMPARE(shown.size(), QSize(500, 281));
        QCOMPARE(centre(shown), believed ? QColor(Qt::red) : QColor(Qt::green));
        // Whatever was there, what is there now matches the file.
        const QImage now(thumbnail);
        QCOMPARE(now.text("Thumb::MTime"), mtimeOf(path));
        QCOMPARE(centre(now), believed ? QColor(Qt::red) : QColor(Qt::green));
    }

    void editedFileIsDecodedAgain()
    {
        const QString path = original(QSize(800, 600), Qt::green);
        const ThumbnailCache cache(root());
        QCOMPARE(centre(cache.imageWithin(path, QSize(500, 0))), QColor(Qt::green));
        // Edited later, as the editor saves it.
        filled(QSize(800, 600), Qt::blue).save(path, "PNG");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(centre(cache.imageWithin(path, QSize(500, 0))), QColor(Qt::blue));
    }

    void unreadableFileGivesItsErrorAndNoThumbnail()
    {
        const QString path = m_dir->filePath(QStringLiteral("broken.png"));
        writeTestFile(path, "not an image");
        QString error;
        QVERIFY(ThumbnailCache(root()).imageWithin(path, QSize(500, 0), &error).isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(root()));
        QVERIFY(ThumbnailCache(root()).imageWithin(m_dir->filePath("missing.png"), QSize(500, 0)).isNull());
        QVERIFY(!QFileInfo::exists(root()));
    }

    void rootFollowsTheCacheHome()
    {
        qputenv("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
        QCOMPARE(ThumbnailCache::defaultRoot(), m_dir->filePath(QStringLiteral("cache/thumbnails")));
    }
};

QTEST_GUILESS_MAIN(TestThumbnailCache)
#include "tst_thumbnail_cache.moc"
