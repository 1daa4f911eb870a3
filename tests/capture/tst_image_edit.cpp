// Edits written back over Gallery files: crop, rotation and flips land on the right
// pixels, each format stays itself (others become a JPEG), transparency survives,
// and an image in another format is written beside the old file.
#include "capture/gallery/image_edit.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

// 4x2: the top row red, green, blue, white; the bottom row black.
QImage fixture()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::black);
    const QRgb top[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, top[x]);
    return image;
}

QImage read(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoDetectImageFormat(true);
    return reader.read();
}

} // namespace

class TestImageEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void turnsFlipsAndCropsThePixels_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("flipH");
        QTest::addColumn<bool>("flipV");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redAt");

        QTest::newRow("unchanged") << 0 << false << false << QRectF() << QSize(4, 2) << QPoint(0, 0);
        QTest::newRow("quarter turn left") << 1 << false << false << QRectF() << QSize(2, 4) << QPoint(0, 3);
        QTest::newRow("half turn") << 2 << false << false << QRectF() << QSize(4, 2) << QPoint(3, 1);
        QTest::newRow("flip horizontally") << 0 << true << false << QRectF() << QSize(4, 2) << QPoint(3, 0);
        QTest::newRow("flip vertically") << 0 << false << true << QRectF() << QSize(4, 2) << QPoint(0, 1);
        QTest::newRow("right half") << 0 << false << false << QRectF(0.5, 0, 0.5, 1) << QSize(2, 2)
                                    << QPoint(-1, -1);
        QTest::newRow("left half of the flipped image")
            << 0 << true << false << QRectF(0.5, 0, 0.5, 1) << QSize(2, 2) << QPoint(1, 0);
        QTest::newRow("crop beyond the image is kept inside")
            << 0 << false << false << QRectF(-0.5, 0, 1, 2) << QSize(2, 2) << QPoint(0, 0);
    }

    void turnsFlipsAndCropsThePixels()
    {
        QFETCH(int, turns);
        QFETCH(bool, flipH);
        QFETCH(bool, flipV);
        QFETCH(QRectF, crop);
        QFETCH(QSize, size);
        QFETCH(QPoint, redAt);
        const QImage edited = applyImageEdit(fixture(), turns, flipH, flipV, crop);
        QCOMPARE(edited.size(), size);
        bool anyRed = false;
        for (int y = 0; y < edited.height(); ++y)
            for (int x = 0; x < edited.width(); ++x)
                if (edited.pixel(x, y) == qRgb(255, 0, 0)) {
                    anyRed = true;
                    QCOMPARE(QPoint(x, y), redAt);
                }
        QCOMPARE(anyRed, redAt != QPoint(-1, -1));
    }

    void squareCropHasEqualSides()
    {
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(Qt::gray);
        // The fractions of a square as the editor computes them from a scaled preview.
        const QImage edited = applyImageEdit(image, 1, false, false, QRectF(0, 0.2222, 1, 0.5627), true);
        QCOMPARE(edited.width(), edited.height());
    }

    void transparencyIsFoundAnywhere()
    {
        QImage image(97, 61, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        QVERIFY(!hasTransparency(image));
        // Off every sparse sampling grid.
        image.setPixel(95, 59, qRgba(10, 20, 30, 254));
        QVERIFY(hasTransparency(image));
        QVERIFY(!hasTransparency(image.convertToFormat(QImage::Format_RGB32)));
    }

    void writesBackInTheFilesOwnFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("owned"); // a name an item owns, its file gone
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        // clang-format off
        QTest::newRow("png stays png") << "a.png" << "" << "a.png" << QByteArray("png");
        QTest::newRow("jpg stays jpg") << "a.jpg" << "" << "a.jpg" << QByteArray("jpeg");
        QTest::newRow("jpeg stays jpeg") << "a.jpeg" << "" << "a.jpeg" << QByteArray("jpeg");
        QTest::newRow("bmp becomes a jpg") << "a.bmp" << "" << "a.jpg" << QByteArray("jpeg");
        QTest::newRow("bmp beside a jpg of its name") << "b.bmp" << "" << "b-2.jpg" << QByteArray("jpeg");
        QTest::newRow("bmp whose jpg name an item owns") << "c.bmp" << "c.jpg" << "c-2.jpg" << QByteArray("jpeg");
        // clang-format on
    }

    void writesBackInTheFilesOwnFormat()
    {
        QFETCH(QString, name);
        QFETCH(QString, owned);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(
            fixture().save(path, QFileInfo(name).suffix().toUpper().toLatin1() == "BMP" ? "BMP" : nullptr));
        writeTestFile(dir.filePath("b.jpg"), "taken");
        QSet<QString> taken;
        if (!owned.isEmpty())
            taken.insert(dir.filePath(owned));

        const QString result = writeEditedImage(path, applyImageEdit(read(path), 1, false, false, {}), taken);
        QCOMPARE(QFileInfo(result).fileName(), written);
        QImageReader reader(result);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), QSize(2, 4));
        // The old file stays for the caller to remove once the item names the new one.
        QVERIFY(QFile::exists(path));
        QCOMPARE(readTestFile(dir.filePath("b.jpg")), QByteArray("taken"));
        if (!owned.isEmpty())
            QVERIFY(!QFile::exists(dir.filePath(owned)));
    }

    void transparentPngKeepsItsAlpha()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.png");
        QImage image(33, 17, QImage::Format_ARGB32);
        image.fill(qRgba(200, 100, 50, 255));
        image.setPixel(31, 15, qRgba(0, 0, 0, 0));
        QVERIFY(image.save(path));
        writeEditedImage(path, applyImageEdit(read(path), 0, true, false, {}));
        const QImage back = read(path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(back.pixel(1, 15)), 0);
        QCOMPARE(qAlpha(back.pixel(5, 5)), 255);
    }
};

QTEST_GUILESS_MAIN(TestImageEdit)
#include "tst_image_edit.moc"
