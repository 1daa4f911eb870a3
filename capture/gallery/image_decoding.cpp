#include "capture/gallery/image_decoding.h"

#include <QFile>
#include <QImageReader>

#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace Glintpane {

namespace {

// A row of this many pixels takes 4 MiB: wider PNGs are refused.
constexpr quint32 MaxPngWidth = 1u << 20;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool tooManyPixels(QSize size)
{
    return qint64(size.width()) * size.height() > maxDecodedPixels;
}

struct SpngContextFree
{
    void operator()(spng_ctx *context) const { spng_ctx_free(context); }
};
struct FileClose
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// Sums of premultiplied RGBA of the source pixels that fall on one row of the result.
class RowAverager
{
public:
    RowAverager(quint32 sourceWidth, int width) : m_sums(size_t(width) * 4), m_counts(size_t(width))
    {
        m_column.resize(sourceWidth);
        for (quint32 x = 0; x < sourceWidth; ++x)
            m_column[x] = int(qint64(x) * width / sourceWidth);
    }

    void add(const unsigned char *rgba)
    {
        for (size_t x = 0; x < m_column.size(); ++x, rgba += 4) {
            const quint32 alpha = rgba[3];
            quint64 *sum = &m_sums[size_t(m_column[x]) * 4];
            sum[0] += rgba[0] * alpha;
            sum[1] += rgba[1] * alpha;
            sum[2] += rgba[2] * alpha;
            sum[3] += alpha * 255;
            ++m_counts[size_t(m_column[x])];
        }
    }

    // Writes the averages as premultiplied RGBA and starts over.
    void take(uchar *row)
    {
        for (size_t x = 0; x < m_counts.size(); ++x) {
            const quint64 divisor = std::max<quint64>(1, m_counts[x]) * 255;
            for (int channel = 0; channel < 4; ++channel)
                row[x * 4 + channel] = uchar((m_sums[x * 4 + channel] + divisor / 2) / divisor);
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        std::fill(m_counts.begin(), m_counts.end(), 0);
    }

private:
    std::vector<int> m_column;
    std::vector<quint64> m_sums;
    std::vector<quint64> m_counts;
};

// Of an interlaced PNG only the first pass is read: every eighth pixel of every eighth
// row, a picture of its own an eighth of the size.
constexpr quint32 FirstPassStep = 8;

quint32 firstPassLength(quint32 length)
{
    return (length + FirstPassStep - 1) / FirstPassStep;
}

// A PNG decoded row by row and averaged down to `bound` as the rows come; of an
// interlaced one, the first pass, when that is at least the size shown. Nothing when
// the file is not such a PNG (another reader may take it).
std::optional<QImage> decodePngWithin(const QString &path, QSize bound, QString *error)
{
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        return std::nullopt;
    const std::unique_ptr<spng_ctx, SpngContextFree> context(spng_ctx_new(0));
    if (!context)
        return std::nullopt;
    spng_ctx *png = context.get();
    // Text and other side chunks are skipped, not gathered.
    spng_set_chunk_limits(png, 1 << 20, 4 << 20);
    spng_set_image_limits(png, MaxPngWidth, 0x7fffffff);
    spng_ihdr header{};
    if (spng_set_png_file(png, file.get()) != 0 || spng_get_ihdr(png, &header) != 0)
        return std::nullopt;
    const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    const quint32 width = interlaced ? firstPassLength(header.width) : header.width;
    const quint32 height = interlaced ? firstPassLength(header.height) : header.height;
    const QSize size = sizeWithin(QSize(int(header.width), int(header.height)), bound);
    if (interlaced && (size.width() > int(width) || size.height() > int(height)))
        return std::nullopt;
    if (tooManyPixels(size)) {
        setError(error, QStringLiteral("The image is too large"));
        return QImage();
    }
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        setError(error, QStringLiteral("Not enough memory for the image"));
        return QImage();
    }
    const int result =
        spng_decode_image(png, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    if (result != 0) {
        setError(error, QString::fromLatin1(spng_strerror(result)));
        return QImage();
    }

    // The decoder puts a pass's pixels at their places in a row of the full width.
    std::vector<unsigned char> row(size_t(header.width) * 4);
    std::vector<unsigned char> firstPass(interlaced ? size_t(width) * 4 : 0);
    RowAverager averager(width, size.width());
    int outputRow = 0;
    for (quint32 y = 0; y < height; ++y) {
        const int step = spng_decode_row(png, row.data(), row.size());
        if (step != 0 && step != SPNG_EOI) {
            setError(error, QString::fromLatin1(spng_strerror(step)));
            return QImage();
        }
        if (interlaced) {
            for (quint32 x = 0; x < width; ++x)
                std::copy_n(&row[size_t(x) * FirstPassStep * 4], 4, &firstPass[size_t(x) * 4]);
            averager.add(firstPass.data());
        } else {
            averager.add(row.data());
        }
        const int nextRow = int((qint64(y) + 1) * size.height() / height);
        if (nextRow != outputRow || y + 1 == height) {
            averager.take(image.scanLine(outputRow));
            outputRow = nextRow;
        }
    }
    return image;
}

// Through Qt's readers, refused above the pixel limit before anything is decoded.
QImage decodeWithReader(const QString &path, QSize bound, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid()) {
        setError(error,
                 reader.canRead() ? QStringLiteral("The image's size is unknown") : reader.errorString());
        return {};
    }
    if (tooManyPixels(full)) {
        setError(error, QStringLiteral("The image is too large"));
        return {};
    }
    const QSize size = sizeWithin(full, bound);
    if (size != full)
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull()) {
        setError(error, reader.errorString());
        return {};
    }
    // A turned image (its orientation tag) is fitted once more.
    const QSize turned = sizeWithin(image.size(), bound);
    if (turned != image.size())
        image = image.scaled(turned, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QSize sizeWithin(QSize full, QSize bound)
{
    double scale = 1.0;
    if (bound.width() > 0 && full.width() > bound.width())
        scale = std::min(scale, double(bound.width()) / full.width());
    if (bound.height() > 0 && full.height() > bound.height())
        scale = std::min(scale, double(bound.height()) / full.height());
    if (scale >= 1.0)
        return full;
    return {std::max(1, int(std::lround(full.width() * scale))),
            std::max(1, int(std::lround(full.height() * scale)))};
}

QImage decodeImageWithin(const QString &path, QSize bound, QString *error)
{
    if (std::optional<QImage> png = decodePngWithin(path, bound, error))
        return *png;
    return decodeWithReader(path, bound, error);
}

QImage decodeWholeImage(const QString &path, QString *error)
{
    return decodeWithReader(path, QSize(), error);
}

void limitImageDecoding()
{
    QImageReader::setAllocationLimit(int(maxDecodedPixels * 4 / (1024 * 1024)));
}

} // namespace Glintpane
