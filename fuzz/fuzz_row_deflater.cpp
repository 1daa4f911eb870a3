// The row deflater writes every screen whose rows compress well: whatever the bytes,
// the pieces it writes must inflate, as one raw deflate stream, to exactly those bytes.
// The first input bytes choose the row length, the pixel size, where pieces end and
// whether a piece's matches may reach into the pieces before it.

#include "capture/platform/row_deflater.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>

using namespace Glintpane;

namespace {

QByteArray inflateRaw(const QByteArray &stream, qsizetype expected)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        std::abort();
    QByteArray out(expected + 1, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    // The stream must end where the last piece ends, with nothing after it.
    if (status != Z_STREAM_END || z.avail_in != 0)
        std::abort();
    out.truncate(static_cast<qsizetype>(z.total_out));
    inflateEnd(&z);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int bpp = 1 + data[0] % 4;
    // A row is its filter byte and whole pixels.
    const qsizetype rowBytes = 1 + bpp * (1 + data[1] % 64);
    const int rowsPerPiece = 1 + data[2] % 8;
    // Whether each piece may match into the pieces before it.
    const bool history = data[2] & 0x80;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 3), static_cast<qsizetype>(size - 3));

    QByteArray stream;
    const qsizetype pieceBytes = rowBytes * rowsPerPiece;
    qsizetype at = 0;
    do {
        const qsizetype length = std::min(pieceBytes, bytes.size() - at);
        const bool last = at + length >= bytes.size();
        RowDeflater::append(reinterpret_cast<const unsigned char *>(bytes.constData()) + at, length, rowBytes,
                            bpp, last, stream, history ? at : 0);
        at += length;
    } while (at < bytes.size());
    if (inflateRaw(stream, bytes.size()) != bytes)
        std::abort();
    return 0;
}
