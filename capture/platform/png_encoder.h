#pragma once

#include <QByteArrayList>
#include <QImage>

namespace Glintpane {

// Encodes screenshots as 8-bit PNG, tuned for speed first and size second: a capture is
// sent away at once, so time spent squeezing it costs more than the bytes. The pixels
// decide the layout: grey when every pixel is grey, an exact palette when there are at
// most 256 colours and that file comes out smaller, RGB otherwise. A trial on a few bands
// of rows picks the filtering (none, the row above, or per row the filter whose bytes
// have the smallest sum of absolute values; palette rows stay unfiltered: their indices
// are no quantities) and the compressor: ISA-L, the fastest; for palette indices that
// compress well, libdeflate; for RGB or grey rows that compress very well, the row
// deflater, which finds the matches of a screen's gradients and windows that ISA-L
// misses. The rows are cut into horizontal strips that are compressed at the same time,
// one per core; each strip ends as a full flush leaves a stream, so the strips join into
// one zlib stream that every PNG reader decodes, and the join does not depend on which
// strip finished first.
class PngEncoder
{
public:
    // ISA-L's level 2: four to seven times faster than zlib's fastest level for files of
    // about its size (bench/bench_capture.cpp).
    static constexpr int CompressionLevel = 2;
    // Below this many bytes of pixels a strip costs more in start-up than it saves.
    static constexpr qsizetype MinStripBytes = 256 * 1024;

    // The number of strips for an image of this size on this computer: one per core,
    // none smaller than MinStripBytes, and enough that no chunk of the file outgrows
    // what PNG allows.
    static int stripCount(QSize size);

    // The PNG file's bytes, in pieces to be written in order. image is Format_RGB32 or
    // Format_ARGB32 (alpha is dropped); strips is at least 1 and is cut to the number of
    // rows. Throws CaptureError. The calling thread works on the strips too.
    static QByteArrayList encode(const QImage &image, int strips);
};

} // namespace Glintpane
