// The request framing of a connection, fed as the socket would deliver it. The same
// stream is parsed three times: in one piece, one byte at a time, and in pieces of
// sizes drawn from the input; every way must frame the same requests, bodies and
// failure, and the parser must never stall on bytes it neither takes nor refuses.

#include "fuzz/fuzz_support.h"
#include "net/http/http_request_parser.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Glintpane;

namespace {

// Small limits, so that short inputs reach them too.
HttpServerLimits fuzzLimits()
{
    HttpServerLimits limits;
    limits.maxHeadBytes = 600;
    limits.maxHeaderCount = 12;
    return limits;
}

QByteArray describeHead(const HttpRequestHead &head)
{
    QByteArray text = "head " + head.method + ' ' + head.target + ' ' + head.path.toUtf8();
    for (const auto &[name, value] : head.query)
        text += " q:" + name.toUtf8() + '=' + value.toUtf8();
    for (const auto &[name, value] : head.headers)
        text += " h:" + name + ':' + value;
    text += " len:" + (head.contentLength ? QByteArray::number(*head.contentLength) : QByteArray("-"));
    text += head.chunked ? " chunked" : "";
    text += head.keepAlive ? " keep-alive" : " close";
    return text;
}

// What a connection would see: heads, each message's whole body, its end, a failure.
QList<QByteArray> frame(QByteArrayView stream, const QList<qsizetype> &pieces)
{
    HttpRequestParser parser(fuzzLimits());
    QList<QByteArray> events;
    QByteArray body;
    QByteArray input;
    qsizetype offset = 0;
    qsizetype nextPiece = 0;
    while (true) {
        if (input.isEmpty()) {
            if (offset == stream.size())
                break;
            const qsizetype size = std::min(pieces.at(nextPiece++ % pieces.size()), stream.size() - offset);
            input = stream.sliced(offset, size).toByteArray();
            offset += size;
        }
        const qsizetype used = parser.feed(input, body);
        if (used < 0 || used > input.size()) {
            std::fprintf(stderr, "the parser used %lld of %lld bytes\n", qlonglong(used),
                         qlonglong(input.size()));
            std::abort();
        }
        input.remove(0, used);
        if (const auto &failure = parser.failure()) {
            // When a head breaks two rules, which one is seen first depends on where the
            // pieces end (a limit counts bytes as they come, a bad byte is found where it
            // is): both refuse the request, so only the refusal is compared.
            if (failure->status != 400 && failure->status != 431)
                std::abort();
            events.append("failure");
            break;
        }
        if (std::optional<HttpRequestHead> head = parser.takeHead())
            events.append(describeHead(*head));
        if (parser.messageComplete() && parser.isStopped()) {
            events.append("body " + body.toHex());
            body.clear();
        }
        if (parser.isStopped()) {
            // The handler reads the body, then its reply is out: go on.
            parser.resume();
        } else if (used == 0 && !input.isEmpty()) {
            std::fprintf(stderr, "the parser neither takes nor refuses: %s\n", input.toHex().constData());
            std::abort(); // a connection would spin on these bytes for ever
        }
    }
    if (!body.isEmpty())
        events.append("partial body " + body.toHex());
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::requireSameInPieces(data, size, &frame, "framing");
    return 0;
}
