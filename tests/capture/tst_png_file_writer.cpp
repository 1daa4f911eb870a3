// The PNG writer's pixels survive the trip through every reader at hand (libspng, Qt,
// ImageMagick) for any shape of image and any split into strips, and the same image
// always gives the same bytes.

#include "capture/platform/png_encoder.h"
#include "capture/platform/png_file_writer.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <spng.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

QImage noise(QSize size, QImage::Format format, quint32 seed = 7)
{
    QRandomGenerator random(seed);
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate());
    }
    return image;
}

// Smooth gradients with a little noise, as a photo compresses.
QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int n = static_cast<int>(random.bounded(9)) - 4;
            image.setPixel(x, y,
                           qRgb(qBound(0, x % 256 + n, 255), qBound(0, y % 256 + n, 255), (x + y) % 256));
        }
    }
    return image;
}

QImage textLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 12; y < size.height(); y += 16)
        painter.drawText(4, y, QStringLiteral("Lorem ipsum dolor sit amet %1").arg(y));
    return image;
}

// What the file must hold: the image's colours, opaque.
QImage expectedPixels(const QImage &image)
{
    QImage opaque = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return opaque.convertToFormat(QImage::Format_RGB888);
}

// Decodes with libspng, which checks every CRC and the zlib stream's checksum.
QImage decodeWithSpng(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    spng_set_png_buffer(ctx.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    spng_ihdr header{};
    size_t length = 0;
    int status = spng_get_ihdr(ctx.get(), &header);
    if (status == 0)
        status = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &length);
    QImage image;
    if (status == 0) {
        image =
            QImage(static_cast<int>(header.width), static_cast<int>(header.height), QImage::Format_RGB888);
        std::vector<unsigned char> pixels(length);
        status = spng_decode_image(ctx.get(), pixels.data(), length, SPNG_FMT_RGB8, 0);
        const size_t row = size_t(header.width) * 3;
        for (int y = 0; status == 0 && y < image.height(); ++y)
            std::memcpy(image.scanLine(y), pixels.data() + y * row, row);
    }
    if (status != 0) {
        error = QString::fromUtf8(spng_strerror(status));
        return {};
    }
    return image;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPngFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsEveryPixel_data();
    void keepsEveryPixel();
    void givesTheSameBytesEveryTime();
    void splitsOnlyImagesWorthIt();
};

void TestPngFileWriter::keepsEveryPixel_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("strips");

    QTest::newRow("one pixel") << noise({1, 1}, QImage::Format_RGB32) << 0;
    // 7 * 3 bytes per row: rows of the PNG are not word-aligned.
    QTest::newRow("odd width") << noise({7, 5}, QImage::Format_RGB32) << 0;
    QTest::newRow("one row, more strips asked than rows") << noise({301, 1}, QImage::Format_RGB32) << 8;
    QTest::newRow("one column in strips") << noise({1, 97}, QImage::Format_RGB32) << 5;
    QTest::newRow("translucent pixels lose their alpha") << noise({33, 9}, QImage::Format_ARGB32) << 3;
    QTest::newRow("other formats are converted")
        << noise({10, 4}, QImage::Format_RGB32).convertToFormat(QImage::Format_RGB888) << 0;
    // Rows that do not divide evenly; each strip's first row is filtered against the
    // last row of the strip before.
    QTest::newRow("photo-like, odd width, uneven strips") << photoLike({613, 409}) << 7;
    QTest::newRow("text-like in as many strips as the computer has cores") << textLike({800, 600}) << 0;
    QTest::newRow("noise larger than a strip's minimum") << noise({640, 480}, QImage::Format_RGB32, 9) << 0;
}

void TestPngFileWriter::keepsEveryPixel()
{
    QFETCH(QImage, image);
    QFETCH(int, strips);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    const QImage expected = expectedPixels(image);

    PngFileWriter::write(image, path, strips);

    QString spngError;
    QCOMPARE(decodeWithSpng(path, spngError), expected);
    QCOMPARE(spngError, QString());
    const QImage viaQt(path, "PNG");
    QCOMPARE(viaQt.hasAlphaChannel(), false);
    QCOMPARE(viaQt.convertToFormat(QImage::Format_RGB888), expected);

    if (QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        QSKIP("ImageMagick is not installed");
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-verbose"), path});
    QVERIFY(identify.waitForFinished(30000));
    const QByteArray report = identify.readAllStandardOutput();
    QCOMPARE(identify.readAllStandardError(), QByteArray());
    QCOMPARE(identify.exitCode(), 0);
    QVERIFY2(report.contains(
                 QStringLiteral("Geometry: %1x%2+0+0").arg(image.width()).arg(image.height()).toLatin1()),
             report.constData());
    // Qt's own encoder writes the reference; ImageMagick counts the pixels that differ.
    const QString reference = folder.filePath(QStringLiteral("reference.png"));
    QVERIFY(expected.save(reference, "PNG"));
    QProcess compare;
    compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), path,
                                              reference, QStringLiteral("null:")});
    QVERIFY(compare.waitForFinished(30000));
    QCOMPARE(compare.readAllStandardError().trimmed(), QByteArray("0"));
    QCOMPARE(compare.exitCode(), 0);
}

void TestPngFileWriter::givesTheSameBytesEveryTime()
{
    // Strips finish in any order; the file must not show it.
    const QImage image = photoLike({1024, 768});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    PngFileWriter::write(image, path, 8);
    const QByteArray first = fileBytes(path);
    QVERIFY(!first.isEmpty());
    for (int run = 0; run < 5; ++run) {
        PngFileWriter::write(image, path, 8);
        QCOMPARE(fileBytes(path), first);
    }
}

void TestPngFileWriter::splitsOnlyImagesWorthIt()
{
    QCOMPARE(PngEncoder::stripCount({64, 64}), 1);
    QCOMPARE(PngEncoder::stripCount({1, 100000}), 1);
    const int cores = std::max(1, QThread::idealThreadCount());
    QCOMPARE(PngEncoder::stripCount({3840, 2160}), cores);
    // Enough strips that none outgrows a PNG chunk, whatever the cores.
    QVERIFY(PngEncoder::stripCount({32768, 32768}) >= 3);
}

QTEST_MAIN(TestPngFileWriter)
#include "tst_png_file_writer.moc"
