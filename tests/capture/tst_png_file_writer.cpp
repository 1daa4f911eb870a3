// The PNG writer's pixels survive the trip through every reader at hand (libspng, Qt,
// ImageMagick) for any shape of image, any content and any split into strips; the
// layout follows the pixels (grey, palette, RGB), each row gets the filter that leaves
// the smallest bytes, the strips form one zlib stream, and the same image always gives
// the same bytes.

#include "capture/platform/png_encoder.h"
#include "capture/platform/png_file_writer.h"
#include "capture/platform/row_deflater.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <spng.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Glintpane;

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

// Grey shades with noise, as a black-and-white photo; translucent when asked.
QImage greyLike(QSize size, QImage::Format format)
{
    QImage image(size, format);
    QRandomGenerator random(5);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int level = qBound(0, (x + 2 * y) % 256 + static_cast<int>(random.bounded(7)) - 3, 255);
            image.setPixel(x, y, qRgba(level, level, level, static_cast<int>(random.bounded(256))));
        }
    }
    return image;
}

// Each pixel one of `colours` random colours, scattered: a palette holds it in a third
// of the bytes.
QImage scattered(QSize size, int colours)
{
    QRandomGenerator random(11);
    std::vector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(qRgb(i, static_cast<int>(random.bounded(256)), 255 - i / 2));
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Every colour once, then at random.
            const qsizetype i = qsizetype(y) * size.width() + x;
            image.setPixel(x, y, palette[static_cast<size_t>(i < colours ? i : random.bounded(colours))]);
        }
    }
    return image;
}

// A few flat colours in blocks with hard-edged text: a simple application window.
QImage flatWindow(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(236, 239, 244));
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width(), 24, QColor(46, 52, 64));
    painter.fillRect(0, 24, size.width() / 4, size.height(), QColor(216, 222, 233));
    QFont font;
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(94, 129, 172));
    for (int y = 40; y < size.height(); y += 14)
        painter.drawText(size.width() / 4 + 6, y, QStringLiteral("Settings, line %1").arg(y));
    return image;
}

// Rows of one random colour each, dark and light by turns, brightening a step every 5
// or 8 pixels by turns: the left neighbour predicts every byte but the first, which is
// nearer to nothing than to the row above.
QImage horizontalStripes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(13);
    for (int y = 0; y < size.height(); ++y) {
        const int base = y % 2 ? 180 : 50;
        const auto channel = [&] { return base + static_cast<int>(random.bounded(21)); };
        const int red = channel(), green = channel(), blue = channel(), step = y % 2 ? 5 : 8;
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(red + x / step, green + x / step, blue + x / step));
    }
    return image;
}

// Every row the same random colours: the row above predicts every byte.
QImage verticalStripes(QSize size)
{
    const QImage row = noise({size.width(), 1}, QImage::Format_RGB32, 17);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), row.constScanLine(0), static_cast<size_t>(row.bytesPerLine()));
    return image;
}

// Every row the same few colours, scattered along it.
QImage repeatedRows(QSize size, int colours)
{
    const QImage row = scattered({size.width(), 1}, colours);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y), row.constScanLine(0), static_cast<size_t>(row.bytesPerLine()));
    return image;
}

// Slanted bars of a few colours: indices that compress well, rows that differ.
QImage bars(QSize size, int colours)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(40 * ((x / 7 + y / 3) % colours), 200, 90));
    }
    return image;
}

// A diagonal gradient, as a desktop's wallpaper: runs of one colour whose ends move a
// pixel from one row to the next.
QImage wallpaper(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(32, 74, 135));
    gradient.setColorAt(1, QColor(206, 92, 0));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// A desktop of many colours: a gradient wallpaper, a window of smoothed text over it.
// Its rows compress very well, through the row deflater.
QImage desktop(QSize size)
{
    QImage image = wallpaper(size);
    QPainter painter(&image);
    const QRect window(size.width() / 5, size.height() / 6, size.width() / 2, size.height() / 2);
    painter.fillRect(window, Qt::white);
    painter.setPen(QColor(30, 30, 30));
    for (int y = window.top() + 14; y < window.bottom(); y += 16)
        painter.drawText(window.left() + 6, y, QStringLiteral("Quarterly figures, line %1").arg(y));
    return image;
}

// What a PNG file holds, read chunk by chunk with every CRC checked.
struct PngParts
{
    int colourType = -1;
    int idatChunks = 0;
    QByteArray palette;
    QByteArray zlibStream;
    QString error;
};

PngParts readParts(const QByteArray &bytes)
{
    PngParts parts;
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(bytes.constData() + at));
        const QByteArray type = bytes.mid(at + 4, 4);
        const QByteArray data = bytes.mid(at + 8, length);
        const auto crc = qFromBigEndian<quint32>(bytes.constData() + at + 8 + length);
        if (crc != crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData() + at + 4),
                         static_cast<uInt>(length + 4)))
            parts.error = QStringLiteral("bad CRC in ") + QString::fromLatin1(type);
        if (type == "IHDR")
            parts.colourType = static_cast<unsigned char>(data.at(9));
        if (type == "PLTE")
            parts.palette = data;
        if (type == "IDAT") {
            ++parts.idatChunks;
            parts.zlibStream += data;
        }
        at += 12 + length;
    }
    return parts;
}

// The zlib stream inflated by zlib itself, which checks the Adler-32; empty with error
// set when the stream is not one whole valid stream.
QByteArray inflateAll(const QByteArray &stream, qsizetype expected, QString &error)
{
    QByteArray out(expected + 1, '\0');
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const qsizetype produced = out.size() - z.avail_out;
    const uInt left = z.avail_in;
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        error = QStringLiteral("inflate: %1").arg(status);
    else if (left != 0)
        error = QStringLiteral("%1 bytes after the stream's end").arg(left);
    else if (produced != expected)
        error = QStringLiteral("%1 bytes inflated, %2 expected").arg(produced).arg(expected);
    out.truncate(produced);
    return error.isEmpty() ? out : QByteArray();
}

// A raw deflate stream inflated, expected to hold at most expectedSize bytes; a marker
// instead when it is broken or has bytes after its end.
QByteArray inflatedRaw(QByteArray stream, qsizetype expectedSize)
{
    QByteArray out(expectedSize + 1, '\0');
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return QByteArray("no inflater");
    z.next_in = reinterpret_cast<Bytef *>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const uInt left = z.avail_in;
    out.truncate(out.size() - z.avail_out);
    inflateEnd(&z);
    return status == Z_STREAM_END && left == 0 ? out : QByteArray("broken or trailing data");
}

} // namespace

class TestPngFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsEveryPixel_data();
    void keepsEveryPixel();
    void joinsTheStripsIntoOneStream_data();
    void joinsTheStripsIntoOneStream();
    void picksTheFilterThatLeavesTheSmallestBytes_data();
    void picksTheFilterThatLeavesTheSmallestBytes();
    void givesTheSameBytesEveryTime();
    void rowDeflaterKeepsEveryByte_data();
    void rowDeflaterKeepsEveryByte();
    void splitsOnlyImagesWorthIt();
};

void TestPngFileWriter::keepsEveryPixel_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("strips");
    // The PNG colour type the file must have; -1 where palette and RGB are close and
    // either may come out smaller.
    QTest::addColumn<int>("colourType");
    constexpr int Grey = 0, Rgb = 2, Palette = 3, Either = -1;

    // One colour: the palette's own chunk costs more than it saves.
    QTest::newRow("one pixel") << noise({1, 1}, QImage::Format_RGB32) << 0 << Rgb;
    QTest::newRow("one grey pixel") << greyLike({1, 1}, QImage::Format_RGB32) << 0 << Grey;
    // 7 * 3 bytes per row: rows of the PNG are not word-aligned.
    QTest::newRow("odd width") << noise({7, 5}, QImage::Format_RGB32) << 0 << Either;
    QTest::newRow("one row, more strips asked than rows")
        << noise({301, 1}, QImage::Format_RGB32) << 8 << Rgb;
    QTest::newRow("one column in strips") << noise({1, 97}, QImage::Format_RGB32) << 5 << Either;
    QTest::newRow("translucent pixels lose their alpha")
        << noise({33, 9}, QImage::Format_ARGB32) << 3 << Either;
    QTest::newRow("other formats are converted")
        << noise({10, 4}, QImage::Format_RGB32).convertToFormat(QImage::Format_RGB888) << 0 << Either;
    // Rows that do not divide evenly; each strip's first row is filtered against the
    // last row of the strip before.
    QTest::newRow("photo-like, odd width, uneven strips") << photoLike({613, 409}) << 7 << Rgb;
    // Black text on white, smoothed: shades of grey only.
    QTest::newRow("text-like in as many strips as the computer has cores")
        << textLike({800, 600}) << 0 << Grey;
    QTest::newRow("noise larger than a strip's minimum")
        << noise({640, 480}, QImage::Format_RGB32, 9) << 0 << Rgb;
    QTest::newRow("grey, odd width, in strips") << greyLike({613, 409}, QImage::Format_RGB32) << 7 << Grey;
    // Alpha plays no part in whether a pixel is grey.
    QTest::newRow("translucent grey") << greyLike({31, 17}, QImage::Format_ARGB32) << 2 << Grey;
    QTest::newRow("256 colours, in strips") << scattered({257, 130}, 256) << 4 << Palette;
    QTest::newRow("257 colours") << scattered({257, 130}, 257) << 4 << Rgb;
    QTest::newRow("a flat window, odd width, in strips") << flatWindow({641, 480}) << 5 << Palette;
    // Palette strips are compressed whole and then joined: the join must hold for any
    // strip, however short or however its compressed bits end.
    QTest::newRow("a row of bars") << bars({300, 1}, 5) << 1 << Either;
    QTest::newRow("a palette strip per row") << bars({350, 24}, 5) << 24 << Palette;
    QTest::newRow("noisy palette rows in strips") << scattered({50, 24}, 16) << 4 << Palette;
    // Rows the same: palette and RGB filtered "up" both shrink to almost nothing.
    QTest::newRow("rows all the same, in strips") << repeatedRows({333, 40}, 7) << 10 << Either;
    // More than 256 colours whose rows repeat the rows above, a pixel over: the row
    // deflater writes them, each strip's blocks going on in the next.
    QTest::newRow("a desktop, odd width, in strips") << desktop({641, 480}) << 5 << Rgb;
    QTest::newRow("a wallpaper, a strip per row") << wallpaper({400, 40}) << 40 << Rgb;
    // The trial's sample is the one row: the row deflater sees no row above.
    QTest::newRow("a wallpaper of one row") << wallpaper({2000, 1}) << 1 << Rgb;
    QTest::newRow("the same row of many colours again and again") << verticalStripes({300, 90}) << 3 << Rgb;
}

void TestPngFileWriter::keepsEveryPixel()
{
    QFETCH(QImage, image);
    QFETCH(int, strips);
    QFETCH(int, colourType);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    const QImage expected = expectedPixels(image);

    PngFileWriter::write(image, path, strips);

    const PngParts parts = readParts(fileBytes(path));
    QCOMPARE(parts.error, QString());
    if (colourType >= 0)
        QCOMPARE(parts.colourType, colourType);
    else
        QVERIFY2(parts.colourType == 2 || parts.colourType == 3,
                 qPrintable(QString::number(parts.colourType)));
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

void TestPngFileWriter::joinsTheStripsIntoOneStream_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("strips");
    QTest::addColumn<int>("colourType");

    QTest::newRow("RGB") << photoLike({640, 480}) << 8 << 2;
    QTest::newRow("grey") << greyLike({640, 480}, QImage::Format_RGB32) << 8 << 0;
    QTest::newRow("palette") << flatWindow({640, 480}) << 8 << 3;
    // One row per strip: the strips' compressed bits end at every offset in a byte.
    QTest::newRow("palette, a strip per row") << bars({400, 64}, 6) << 64 << 3;
    // Incompressible rows end in stored blocks, on a byte boundary.
    QTest::newRow("palette, every index equally likely") << scattered({512, 64}, 256) << 16 << 3;
    QTest::newRow("RGB through the row deflater") << desktop({640, 480}) << 8 << 2;
    QTest::newRow("RGB through the row deflater, a strip per row") << wallpaper({400, 40}) << 40 << 2;
}

void TestPngFileWriter::joinsTheStripsIntoOneStream()
{
    // Strips compressed apart must still read as one zlib stream to a strict inflater:
    // no final block before the last strip, no bytes after it, one checksum over all.
    QFETCH(QImage, image);
    QFETCH(int, strips);
    QFETCH(int, colourType);
    QByteArray bytes;
    for (const QByteArray &piece : PngEncoder::encode(image, strips))
        bytes += piece;

    const PngParts parts = readParts(bytes);
    QCOMPARE(parts.error, QString());
    QCOMPARE(parts.colourType, colourType);
    // One chunk per strip and one for the checksum.
    QCOMPARE(parts.idatChunks, strips + 1);
    const qsizetype rowBytes = 1 + qsizetype(image.width()) * (colourType == 2 ? 3 : 1);
    QString error;
    const QByteArray raw = inflateAll(parts.zlibStream, rowBytes * image.height(), error);
    QCOMPARE(error, QString());
    for (int y = 0; y < image.height(); ++y) {
        const int filter = static_cast<unsigned char>(raw.at(y * rowBytes));
        // Palette indices are no quantities: their rows stay unfiltered.
        if (colourType == 3)
            QCOMPARE(filter, 0);
        else
            QVERIFY2(filter <= 4, qPrintable(QStringLiteral("row %1: filter %2").arg(y).arg(filter)));
    }
    if (colourType != 3)
        return;
    // Unfiltered indices: each names the pixel's colour.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int index = static_cast<unsigned char>(raw.at(y * rowBytes + 1 + x));
            QVERIFY(3 * index + 2 < parts.palette.size());
            const auto *colour =
                reinterpret_cast<const unsigned char *>(parts.palette.constData() + 3 * index);
            QVERIFY2(qRgb(colour[0], colour[1], colour[2]) == (image.pixel(x, y) | 0xff000000u),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TestPngFileWriter::picksTheFilterThatLeavesTheSmallestBytes_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("firstRowFilter");
    QTest::addColumn<int>("otherRowsFilter");
    constexpr int None = 0, Sub = 1, Up = 2;

    constexpr int Any = -1;

    // Left neighbours predict everything; on the first row, with nothing above, Paeth
    // is the same as "sub" and the tie goes to the simpler filter.
    QTest::newRow("one colour per row, brightening along it") << horizontalStripes({300, 400}) << Sub << Sub;
    // Random across, the same down: Paeth ties with "up" below the first row.
    QTest::newRow("the same row again and again") << verticalStripes({300, 300}) << Any << Up;
    // Its rows repeat the rows above, shifted: left as they are, deflate finds them.
    QTest::newRow("a gradient wallpaper") << wallpaper({600, 400}) << None << None;
}

void TestPngFileWriter::picksTheFilterThatLeavesTheSmallestBytes()
{
    QFETCH(QImage, image);
    QFETCH(int, firstRowFilter);
    QFETCH(int, otherRowsFilter);
    QByteArray bytes;
    // Strip borders must not change the choice: each strip sees the row above it.
    for (const QByteArray &piece : PngEncoder::encode(image, 3))
        bytes += piece;
    const PngParts parts = readParts(bytes);
    QCOMPARE(parts.colourType, 2);
    const qsizetype rowBytes = 1 + qsizetype(image.width()) * 3;
    QString error;
    const QByteArray raw = inflateAll(parts.zlibStream, rowBytes * image.height(), error);
    QCOMPARE(error, QString());
    if (firstRowFilter >= 0)
        QCOMPARE(int(raw.at(0)), firstRowFilter);
    for (int y = 1; y < image.height(); ++y)
        QVERIFY2(raw.at(y * rowBytes) == otherRowsFilter, qPrintable(QStringLiteral("row %1").arg(y)));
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

void TestPngFileWriter::rowDeflaterKeepsEveryByte_data()
{
    // Pieces compressed one after another into one stream; each holds whole rows.
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("rowBytes");
    QTest::addColumn<int>("bpp");

    const auto random = [](qsizetype length, quint32 seed) {
        QRandomGenerator generator(seed);
        QByteArray bytes(length, '\0');
        for (char &byte : bytes)
            byte = static_cast<char>(generator.bounded(256));
        return bytes;
    };
    const QByteArray row = random(1 + 3 * 211, 3);
    QTest::newRow("nothing") << QList<QByteArray>{QByteArray()} << 7 << 3;
    // Shorter than any match.
    QTest::newRow("one byte") << QList<QByteArray>{QByteArray("\x2a", 1)} << 1 << 1;
    QTest::newRow("three bytes, then more")
        << QList<QByteArray>{QByteArray("abc"), QByteArray("abcabc")} << 3 << 1;
    // Every byte equally likely: the blocks are stored, split at 65535 bytes.
    QTest::newRow("noise") << QList<QByteArray>{random(200000, 5), random(70001, 6)} << 1 + 3 * 500 << 3;
    // Matches as long as deflate allows, one after another, and across pieces.
    QTest::newRow("one byte again and again")
        << QList<QByteArray>{QByteArray(100000, 'x'), QByteArray(3, 'x'), QByteArray(1000, 'x')}
        << 1 + 3 * 400 << 3;
    QTest::newRow("equal rows") << QList<QByteArray>{row.repeated(50), row.repeated(7)} << int(row.size())
                                << 3;
    // More tokens than one block holds, matches and literals mixed.
    QByteArray mixed;
    for (int i = 0; i < 400; ++i)
        mixed += random(40, static_cast<quint32>(i % 13)) + QByteArray(i % 50, static_cast<char>(i));
    QTest::newRow("runs and noise in many blocks")
        << QList<QByteArray>{mixed, mixed.left(999)} << 1 + 3 * 100 << 3;
}

void TestPngFileWriter::rowDeflaterKeepsEveryByte()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, rowBytes);
    QFETCH(int, bpp);
    QByteArray expected;
    for (const QByteArray &piece : pieces)
        expected += piece;
    // Each piece on its own, and each with the pieces before it as history to match into.
    for (const bool history : {false, true}) {
        QByteArray stream;
        qsizetype at = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const qsizetype length = pieces.at(i).size(), before = stream.size();
            RowDeflater::append(reinterpret_cast<const unsigned char *>(expected.constData()) + at, length,
                                rowBytes, bpp, i + 1 == pieces.size(), stream, history ? at : 0);
            at += length;
            // Never much more than the bytes themselves.
            QVERIFY2(stream.size() - before <= length + length / 1000 + 64,
                     qPrintable(QStringLiteral("%1 bytes for %2").arg(stream.size() - before).arg(length)));
        }
        QCOMPARE(inflatedRaw(stream, expected.size()), expected);
    }
}

QTEST_MAIN(TestPngFileWriter)
#include "tst_png_file_writer.moc"
