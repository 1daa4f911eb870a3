#include "capture/platform/png_file_writer.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/png_encoder.h"

#include <QSaveFile>

namespace Glintpane {

namespace {

QByteArrayList encodePieces(const QImage &image, int strips)
{
    if (image.isNull())
        throw CaptureError(QStringLiteral("There is no image to write"));
    const QImage pixels = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    return PngEncoder::encode(pixels, strips > 0 ? strips : PngEncoder::stripCount(pixels.size()));
}

void writePieces(const QByteArrayList &pieces, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CaptureError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    for (const QByteArray &piece : pieces) {
        if (file.write(piece) != piece.size())
            throw CaptureError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    if (!file.commit())
        throw CaptureError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

void PngFileWriter::write(const QImage &image, const QString &path, int strips)
{
    writePieces(encodePieces(image, strips), path);
}

QByteArray PngFileWriter::encode(const QImage &image, int strips)
{
    const QByteArrayList pieces = encodePieces(image, strips);
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray &piece : pieces)
        bytes.append(piece);
    return bytes;
}

void PngFileWriter::writeBytes(const QByteArray &bytes, const QString &path)
{
    writePieces({bytes}, path);
}

} // namespace Glintpane
