#include "e2e/legacy_png_encoder.h"

#include "capture/platform/capture_service.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace Glintpane {

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr unsigned char UpFilter = 2;
constexpr int CompressionLevel = 1;
// Below this many bytes of pixels a strip costs more in start-up than it saves.
constexpr qsizetype MinStripBytes = 256 * 1024;
// zlib's header for a 32 KiB window and the fastest level (FCHECK makes it divisible by 31).
constexpr char ZlibHeader[] = {0x78, 0x01};
// A strip's compressed bytes must fit one chunk (at most 2^31 - 1 bytes); deflate never
// grows data by more than a few bytes per 16 KiB, so raw strips of this size are safe.
constexpr qsizetype MaxStripBytes = qsizetype(1) << 30;
// Rows are filtered and handed to deflate in batches of about this many bytes.
constexpr qsizetype BatchBytes = 64 * 1024;

void appendBigEndian(QByteArray &target, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    target.append(bytes, sizeof bytes);
}

// A chunk is built as four bytes of room for its length, its type and its data; this
// fills in the length and appends the CRC of type and data.
void closeChunk(QByteArray &chunk)
{
    const qsizetype typeAndData = chunk.size() - 4;
    qToBigEndian(static_cast<quint32>(typeAndData - 4), chunk.data());
    const uLong crc = crc32_z(0, reinterpret_cast<const Bytef *>(chunk.constData()) + 4, size_t(typeAndData));
    appendBigEndian(chunk, static_cast<quint32>(crc));
}

QByteArray openChunk(const char *type)
{
    QByteArray chunk(4, '\0');
    chunk.append(type, 4);
    return chunk;
}

QByteArray headerChunk(QSize size)
{
    QByteArray chunk = openChunk("IHDR");
    appendBigEndian(chunk, static_cast<quint32>(size.width()));
    appendBigEndian(chunk, static_cast<quint32>(size.height()));
    // 8 bits per sample, truecolour, deflate, adaptive filtering, no interlace.
    chunk.append("\x08\x02\x00\x00\x00", 5);
    closeChunk(chunk);
    return chunk;
}

// One strip's rows as an IDAT chunk of deflate data, and the Adler-32 of the filtered
// bytes it compressed.
struct Strip
{
    QByteArray chunk;
    uLong adler = 1;
    qsizetype rawBytes = 0;
};

// The "up" filter: each byte less the byte above it (nothing above the first row).
void filterRow(const QRgb *row, const QRgb *above, int width, unsigned char *target)
{
    *target++ = UpFilter;
    if (!above) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            *target++ = static_cast<unsigned char>(pixel >> 16);
            *target++ = static_cast<unsigned char>(pixel >> 8);
            *target++ = static_cast<unsigned char>(pixel);
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = row[x], up = above[x];
        *target++ = static_cast<unsigned char>((pixel >> 16) - (up >> 16));
        *target++ = static_cast<unsigned char>((pixel >> 8) - (up >> 8));
        *target++ = static_cast<unsigned char>(pixel - up);
    }
}

Strip encodeStrip(const QImage &image, int firstRow, int endRow, bool first, bool last)
{
    const int width = image.width();
    const qsizetype rowBytes = 1 + qsizetype(width) * 3;
    const int batchRows = static_cast<int>(std::max<qsizetype>(1, BatchBytes / rowBytes));

    z_stream stream{};
    // Raw deflate: the zlib header and checksum are written once for the whole file.
    if (deflateInit2(&stream, CompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw CaptureError(QStringLiteral("PNG encoding failed: not enough memory"));
    const std::unique_ptr<z_stream, int (*)(z_stream *)> guard(&stream, deflateEnd);

    Strip strip;
    strip.rawBytes = rowBytes * (endRow - firstRow);
    strip.chunk = openChunk("IDAT");
    if (first)
        strip.chunk.append(ZlibHeader, sizeof ZlibHeader);
    // Room for the worst case, so deflate never has to stop for space.
    const qsizetype start = strip.chunk.size();
    strip.chunk.resize(start + qsizetype(deflateBound(&stream, static_cast<uLong>(strip.rawBytes))) + 16);
    stream.next_out = reinterpret_cast<Bytef *>(strip.chunk.data() + start);
    stream.avail_out = static_cast<uInt>(strip.chunk.size() - start);

    std::vector<unsigned char> batch(static_cast<size_t>(rowBytes * batchRows));
    for (int y = firstRow; y < endRow;) {
        const int rows = std::min(batchRows, endRow - y);
        for (int i = 0; i < rows; ++i, ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            const auto *above = y > 0 ? reinterpret_cast<const QRgb *>(image.constScanLine(y - 1)) : nullptr;
            filterRow(row, above, width, batch.data() + i * rowBytes);
        }
        const auto length = static_cast<uInt>(rows * rowBytes);
        strip.adler = adler32(strip.adler, batch.data(), length);
        stream.next_in = batch.data();
        stream.avail_in = length;
        const int flush = y < endRow ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH;
        const int status = deflate(&stream, flush);
        const bool complete = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK;
        if (!complete || stream.avail_in != 0 || stream.avail_out == 0)
            throw CaptureError(QStringLiteral("PNG encoding failed: the compressor stopped"));
    }
    strip.chunk.resize(strip.chunk.size() - qsizetype(stream.avail_out));
    closeChunk(strip.chunk);
    return strip;
}

int stripCount(QSize size)
{
    const qsizetype raw = (1 + qsizetype(size.width()) * 3) * size.height();
    const int byCores = std::max(1, QThread::idealThreadCount());
    const auto byWorth = static_cast<int>(std::max<qsizetype>(1, raw / MinStripBytes));
    const auto bySize = static_cast<int>((raw + MaxStripBytes - 1) / MaxStripBytes);
    return std::max(std::min(byCores, byWorth), bySize);
}

} // namespace

QByteArray LegacyPngEncoder::encode(const QImage &image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        throw CaptureError(QStringLiteral("PNG encoding needs 32-bit pixels"));
    if (image.isNull())
        throw CaptureError(QStringLiteral("There is no image to write"));
    const int height = image.height();
    const int strips = std::clamp(stripCount(image.size()), 1, height);

    std::vector<Strip> encoded(static_cast<size_t>(strips));
    std::vector<int> indices(static_cast<size_t>(strips));
    std::iota(indices.begin(), indices.end(), 0);
    std::mutex failureMutex;
    QString failure;
    QtConcurrent::blockingMap(indices, [&](int index) {
        // Even shares of the rows; where they do not divide, some strips get one more.
        const int firstRow = static_cast<int>(qint64(height) * index / strips);
        const int endRow = static_cast<int>(qint64(height) * (index + 1) / strips);
        try {
            encoded[static_cast<size_t>(index)] =
                encodeStrip(image, firstRow, endRow, index == 0, index == strips - 1);
        } catch (const std::exception &error) {
            const std::lock_guard lock(failureMutex);
            failure = QString::fromUtf8(error.what());
        }
    });
    if (!failure.isEmpty())
        throw CaptureError(failure);

    QByteArray file = QByteArray(Signature, sizeof Signature - 1) + headerChunk(image.size());
    uLong adler = 1;
    for (const Strip &strip : encoded) {
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.rawBytes));
        file.append(strip.chunk);
    }
    // The zlib stream's checksum, over every strip's filtered bytes, in a chunk of its own.
    QByteArray checksum = openChunk("IDAT");
    appendBigEndian(checksum, static_cast<quint32>(adler));
    closeChunk(checksum);
    file.append(checksum);
    QByteArray end = openChunk("IEND");
    closeChunk(end);
    file.append(end);
    return file;
}

} // namespace Glintpane
