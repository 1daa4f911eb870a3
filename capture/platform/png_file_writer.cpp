#include "capture/platform/png_file_writer.h"

#include "capture/platform/capture_error.h"

#include <QSaveFile>

#include <spng.h>

#include <memory>
#include <vector>

namespace {

int writeToFile(spng_ctx *, void *user, void *data, size_t length)
{
    auto *file = static_cast<QSaveFile *>(user);
    const auto written = file->write(static_cast<const char *>(data), static_cast<qint64>(length));
    return written == static_cast<qint64>(length) ? 0 : SPNG_IO_ERROR;
}

void check(int status, const char *step)
{
    if (status != 0 && status != SPNG_EOI)
        throw CaptureError(QStringLiteral("PNG encoding failed (%1): %2")
                               .arg(QLatin1String(step), QString::fromUtf8(spng_strerror(status))));
}

void convertRow(const QRgb *source, int width, unsigned char *target)
{
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = source[x];
        *target++ = static_cast<unsigned char>(qRed(pixel));
        *target++ = static_cast<unsigned char>(qGreen(pixel));
        *target++ = static_cast<unsigned char>(qBlue(pixel));
    }
}

} // namespace

void PngFileWriter::write(const QImage &image, const QString &path)
{
    if (image.isNull())
        throw CaptureError(QStringLiteral("There is no image to write"));
    const QImage pixels = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CaptureError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));

    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                  spng_ctx_free);
    if (!ctx)
        throw CaptureError(QStringLiteral("PNG encoder could not be created"));
    check(spng_set_png_stream(ctx.get(), writeToFile, &file), "stream");
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(pixels.width());
    header.height = static_cast<uint32_t>(pixels.height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    check(spng_set_ihdr(ctx.get(), &header), "header");
    check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, CompressionLevel), "level");
    check(spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP), "filter");
    check(spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                            SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE),
          "start");

    const int width = pixels.width();
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < pixels.height(); ++y) {
        convertRow(reinterpret_cast<const QRgb *>(pixels.constScanLine(y)), width, row.data());
        check(spng_encode_row(ctx.get(), row.data(), row.size()), "row");
    }
    if (!file.commit())
        throw CaptureError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}
