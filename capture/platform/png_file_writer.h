#pragma once

#include <QImage>
#include <QString>

// Writes screenshots as PNG files with libspng, tuned for speed over size: a capture
// is sent away at once, so a second spent squeezing it costs more than the bytes.
// The file is written under a temporary name in the same folder and renamed over the
// destination when complete, so no reader ever sees a partial PNG under its name.
class PngFileWriter
{
public:
    // zlib level 1 with the "up" filter on every row: about ten times faster than Qt's
    // default (adaptive filter, level 6) for files about 5 % larger on photo-like screens
    // and no larger on text (bench/bench_capture.cpp).
    static constexpr int CompressionLevel = 1;

    // Encodes the image as 8-bit RGB (alpha is dropped) and writes it to path.
    // Throws CaptureError. Safe to call on any thread; slow enough to keep off the
    // event loop.
    static void write(const QImage &image, const QString &path);
};
