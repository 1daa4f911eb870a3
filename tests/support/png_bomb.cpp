#include "support/png_bomb.h"

#include <QtEndian>

#include <zlib.h>

namespace {

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    QByteArray body(type, 4);
    body += data;
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                 crc);
    png += QByteArray(length, 4) + body + QByteArray(crc, 4);
}

} // namespace

QByteArray pngBomb(quint32 width, quint32 height, QColor colour)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 1; // one bit a pixel: index 0 of the palette
    header[9] = 3; // palette
    appendChunk(png, "IHDR", header);
    const char palette[] = {char(colour.red()), char(colour.green()), char(colour.blue())};
    appendChunk(png, "PLTE", QByteArray(palette, 3));

    const QByteArray row(1 + qsizetype((width + 7) / 8), '\0'); // filter 0, then the pixels
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray compressed;
    char out[1 << 16];
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = reinterpret_cast<Bytef *>(last ? nullptr : const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}
