#include "capture/gallery/image_decoding.h"
#include "support/png_bomb.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Left half opaque red, right half of the other colour (fully transparent unless given).
QImage halves(int width, int height, QColor right = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(right);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

} // namespace

// Images decoded no larger than they are shown, whatever size the file claims.
class TestImageDecoding : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        writeTestFile(path, bytes);
        return path;
    }

private Q_SLOTS:
    void fitsWithinTheBound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QSize>("size");

        const QByteArray bomb = pngBomb(5600, 5600, Qt::darkCyan);
        QVERIFY(bomb.size() < 8 * 1024);
        QTest::newRow("PNG bomb as a thumbnail") << bomb << QSize(500, 0) << QSize(500, 500);
        QTest::newRow("PNG bomb in a viewer page") << bomb << QSize(1600, 900) << QSize(900, 900);
        QTest::newRow("PNG beyond the pixel limit, shown small")
            << pngBomb(9000, 9000, Qt::darkCyan) << QSize(300, 300) << QSize(300, 300);
        QTest::newRow("wide PNG, height bound")
            << pngBomb(4000, 1000, Qt::darkCyan) << QSize(0, 100) << QSize(400, 100);
        QTest::newRow("small PNG is not enlarged")
            << pngBomb(40, 30, Qt::darkCyan) << QSize(500, 0) << QSize(40, 30);
        QImage photo(2000, 1000, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QTest::newRow("JPEG") << encoded(photo, "JPG") << QSize(500, 0) << QSize(500, 250);
        QTest::newRow("BMP") << encoded(photo, "BMP") << QSize(0, 100) << QSize(200, 100);
    }

    void fitsWithinTheBound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, bound);
        QFETCH(QSize, size);

        QString error;
        const QImage image = decodeImageWithin(file("image", bytes), bound, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), size);
        const QColor centre = QColor::fromRgba(pixelAt(image, size.width() / 2, size.height() / 2));
        QVERIFY2(qAbs(centre.red() - QColor(Qt::darkCyan).red()) <= 3 &&
                     qAbs(centre.green() - QColor(Qt::darkCyan).green()) <= 3 &&
                     qAbs(centre.blue() - QColor(Qt::darkCyan).blue()) <= 3,
                 qPrintable(centre.name()));
    }

    // Scaling averages what falls on a pixel, transparency included.
    void scaledPngAveragesItsPixels()
    {
        const QString path = file("halves.png", encoded(halves(8, 4), "PNG"));
        const QImage two = decodeImageWithin(path, QSize(2, 0));
        QCOMPARE(two.size(), QSize(2, 1));
        QCOMPARE(pixelAt(two, 0, 0), qRgba(255, 0, 0, 255));
        QCOMPARE(qAlpha(pixelAt(two, 1, 0)), 0);
        const QImage one = decodeImageWithin(path, QSize(1, 0));
        QCOMPARE(qAlpha(pixelAt(one, 0, 0)), 128);
        QCOMPARE(qRed(pixelAt(one, 0, 0)), 255); // half covered by red, not a darker red

        const QImage whole = decodeImageWithin(path, QSize(100, 100));
        QCOMPARE(whole.convertToFormat(QImage::Format_ARGB32), halves(8, 4));
    }

    // An interlaced PNG is shown from its first pass, when that is large enough.
    void interlacedPngShownFromItsFirstPass()
    {
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QString plain = file("plain.png", encoded(halves(64, 32, Qt::blue), "PNG"));
        const QString interlaced = m_dir.filePath("interlaced.png");
        QCOMPARE(QProcess::execute(convert, {plain, "-interlace", "PNG", "PNG24:" + interlaced}), 0);

        const QImage image = decodeImageWithin(interlaced, QSize(8, 0));
        QCOMPARE(image.size(), QSize(8, 4));
        QCOMPARE(pixelAt(image, 0, 0), qRgb(255, 0, 0));
        QCOMPARE(pixelAt(image, 3, 3), qRgb(255, 0, 0));
        QCOMPARE(pixelAt(image, 4, 0), qRgb(0, 0, 255));
        QCOMPARE(pixelAt(image, 7, 3), qRgb(0, 0, 255));
        // Larger than its first pass: decoded whole, and fitted.
        QCOMPARE(decodeImageWithin(interlaced, QSize(32, 0)).size(), QSize(32, 16));
    }

    // Whole images are refused above the pixel limit, before anything is decoded.
    void wholeImagesAreLimited()
    {
        QString error;
        QVERIFY(decodeWholeImage(file("huge.png", pngBomb(9000, 9000, Qt::red)), &error).isNull());
        QCOMPARE(error, QStringLiteral("The image is too large"));
        const QImage small = decodeWholeImage(file("small.png", pngBomb(300, 200, Qt::red)));
        QCOMPARE(small.size(), QSize(300, 200));
        QVERIFY(decodeImageWithin(file("text.png", "not an image"), QSize(10, 10), &error).isNull());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImageDecoding)
#include "tst_image_decoding.moc"
