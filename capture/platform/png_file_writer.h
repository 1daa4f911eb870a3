#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Glintpane {

// Writes screenshots as PNG files (PngEncoder). The file is written under a temporary
// name in the same folder and renamed over the destination when complete, so no
// reader ever sees a partial PNG under its name.
class PngFileWriter
{
public:
    // Encodes the image as 8-bit grey, palette or RGB (alpha is dropped) and writes it to path, in
    // PngEncoder::stripCount() strips unless strips is given. Throws CaptureError.
    // Safe to call on any thread; slow enough to keep off the event loop.
    static void write(const QImage &image, const QString &path, int strips = 0);
    // The bytes that write() puts into the file. Throws CaptureError; any thread.
    static QByteArray encode(const QImage &image, int strips = 0);
    // Writes bytes as the whole file at path, in the same way. Throws CaptureError.
    static void writeBytes(const QByteArray &bytes, const QString &path);
};

} // namespace Glintpane
