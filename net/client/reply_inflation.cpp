#include "net/client/reply_inflation.h"

#include <zlib.h>

namespace Glintpane {

bool ReplyInflation::undoes(QByteArrayView encoding)
{
    const QByteArray name = encoding.toByteArray().trimmed().toLower();
    return name == "gzip" || name == "x-gzip" || name == "deflate";
}

std::variant<QByteArray, ReplyInflation::Failure> ReplyInflation::inflate(QByteArrayView body,
                                                                          qsizetype limit)
{
    z_stream stream{};
    // 15 + 32: a window of 32 KiB, gzip or zlib framing recognised by their header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return Failure::malformed;
    QByteArray out;
    char piece[16 * 1024];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
    stream.avail_in = uInt(body.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(piece);
        stream.avail_out = sizeof piece;
        result = ::inflate(&stream, Z_NO_FLUSH);
        const qsizetype made = qsizetype(sizeof piece - stream.avail_out);
        if (out.size() + made > limit) {
            inflateEnd(&stream);
            return Failure::tooLarge;
        }
        out.append(piece, made);
        if (result == Z_OK && made == 0 && stream.avail_in == 0)
            break; // the body ends before its stream does
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return Failure::malformed;
    return out;
}

} // namespace Glintpane
