// A photo whose orientation tag turns it looks the same everywhere: as a Gallery tile,
// in the viewer, in the editor (whose crop is taken from what it shows) and in the file
// an edit writes, which is upright without a tag.
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/image_decoding.h"
#include "support/await_task.h"
#include "support/gallery_test_store.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"
#include "ui/pages/image_viewer/file_details_model.h"
#include "ui/pages/image_viewer/image_viewer_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace Glintpane;

namespace {

const QDateTime Now(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);

// An APP1 segment holding one EXIF entry: the orientation.
QByteArray exifOrientation(quint16 orientation)
{
    QByteArray tiff("MM\0*\0\0\0\x08", 8);   // big-endian header, first directory at 8
    tiff += QByteArray("\0\x01", 2);         // one entry
    tiff += QByteArray("\x01\x12\0\x03", 4); // tag 0x0112 (orientation), type SHORT
    tiff += QByteArray("\0\0\0\x01", 4);     // one value
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\0\0", 2);     // padding of the value
    tiff += QByteArray("\0\0\0\0", 4); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    const quint16 length = quint16(payload.size() + 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    return segment + payload;
}

// Stored 40x20, red on the left and blue on the right, tagged "turn a quarter clockwise":
// shown 20x40, red at the top and blue at the bottom.
QByteArray turnedPhoto()
{
    QImage stored(40, 20, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width() / 2; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 100);
    return jpeg.left(2) + exifOrientation(6) + jpeg.mid(2);
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60;
}

} // namespace

class TestImageOrientation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Container> m_container;
    AppNavigator m_navigator{nullptr};
    SnackBarHost m_snackBars{nullptr};
    ViewTexts m_texts{nullptr};
    ScreenServices m_services{m_navigator, m_snackBars, m_texts};

    QString gallery() const { return m_dir.filePath(QStringLiteral("Gallery")); }

    // What a view shows of the file: the views' image provider decodes it within the
    // size shown (a tile 500 wide).
    static QImage shown(const QString &path, QSize bound)
    {
        return decodeImageWithin(path, bound.isValid() ? bound : QSize(500, 0));
    }

private Q_SLOTS:
    void everyViewShowsItUpright_data()
    {
        QTest::addColumn<QSize>("bound");
        QTest::newRow("tile") << QSize();
        QTest::newRow("viewer page") << QSize(300, 200);
        QTest::newRow("editor picture") << QSize(500, 500);
    }

    void everyViewShowsItUpright()
    {
        QFETCH(QSize, bound);
        const QString path = m_dir.filePath("photo.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(turnedPhoto());
        file.close();

        const QImage image = shown(path, bound);
        QVERIFY(!image.isNull());
        QVERIFY2(image.height() == 2 * image.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
        QVERIFY(isRed(image.pixel(image.width() / 2, image.height() / 8)));
        QVERIFY(isBlue(image.pixel(image.width() / 2, image.height() * 7 / 8)));
        QCOMPARE(imageDimensionsText(path), QStringLiteral("20x40"));
    }

    // The editor's crop of the top half, as it shows the photo, is the red half.
    void anEditCutsWhatTheEditorShows()
    {
        QVERIFY(QDir().mkpath(gallery()));
        QFile file(gallery() + "/photo.jpg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(turnedPhoto());
        file.close();
        const GalleryItem item = createGalleryItem("photo.jpg", Now);
        m_container = galleryTestContainer(m_dir.path(), {item}, Now);
        ImageViewerModel viewer(ImageViewerArgs{{item}, 0, {}}, gallery(), m_container.get(), &m_services,
                                nullptr);

        // The viewer and the editor show it through the views' provider.
        QCOMPARE(viewer.data(viewer.index(0), ImageViewerModel::SourceRole).toUrl(),
                 GalleryThumbnailProvider::sourceFor(file.fileName(), 0,
                                                     GalleryThumbnailProvider::viewerProviderId));

        awaitTask(viewer.saveEdit(0, false, false, QRectF(0, 0, 1, 0.5), true));

        QImageReader plain(file.fileName());
        plain.setAutoTransform(false);
        QCOMPARE(plain.transformation(), QImageIOHandler::TransformationNone);
        const QImage saved = plain.read();
        QCOMPARE(saved.size(), QSize(20, 20));
        for (const QPoint at : {QPoint(2, 2), QPoint(17, 2), QPoint(10, 10), QPoint(2, 17), QPoint(17, 17)})
            QVERIFY2(isRed(saved.pixel(at)), qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
        const QImage tile = shown(file.fileName(), QSize());
        QCOMPARE(tile.size(), QSize(20, 20));
        QVERIFY(isRed(tile.pixel(10, 17)));
    }
};

QTEST_MAIN(TestImageOrientation)
#include "tst_image_orientation.moc"
