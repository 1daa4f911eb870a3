// A peer's reply as the client reads it off the connection. The same stream is read
// three times: in one piece, one byte at a time, and in pieces of sizes drawn from the
// input; then the connection ends. Every way must see the same head, body, completion
// and failure, at the end of the bytes and once the connection has ended.

#include "fuzz/fuzz_support.h"
#include "net/client/peer_response_parser.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Glintpane;

namespace {

QByteArray describe(const PeerResponseParser &parser)
{
    const PeerResponse &response = parser.response();
    QByteArray text = "status " + QByteArray::number(response.status) + " type " + response.contentType +
                      " body " + response.body.toHex();
    text += parser.hasHead() ? " head" : "";
    text += parser.isComplete() ? " complete" : "";
    // A head that is both too large and malformed is refused for whichever the parser
    // meets first, and that depends on where the pieces end: before the head, only the
    // refusal is compared.
    if (parser.failure())
        text += " failure " + (parser.hasHead() ? parser.failure()->toUtf8() : QByteArray("of the head"));
    return text;
}

// What the client sees when the stream has arrived, and when the connection then ends.
QList<QByteArray> readReply(QByteArrayView stream, const QList<qsizetype> &pieces)
{
    PeerResponseParser parser;
    QList<QByteArray> states;
    qsizetype offset = 0;
    qsizetype nextPiece = 0;
    bool ended = false;
    while (offset < stream.size()) {
        const qsizetype size = std::min(pieces.at(nextPiece++ % pieces.size()), stream.size() - offset);
        parser.feed(stream.sliced(offset, size));
        offset += size;
        // The client stops reading once the reply is complete or refused.
        if (parser.isComplete() || parser.failure()) {
            ended = true;
            break;
        }
    }
    // A failed or complete reply stays so, whatever comes after it.
    if (ended && offset < stream.size()) {
        const QByteArray before = describe(parser);
        parser.feed(stream.sliced(offset));
        FuzzSupport::require(describe(parser) == before, "bytes after the end changed the reply");
    }
    states.append(describe(parser));
    if (parser.isComplete() && parser.failure()) {
        std::fprintf(stderr, "a reply both complete and failed: %s\n", states.last().constData());
        std::abort();
    }
    parser.finish();
    states.append(describe(parser));
    FuzzSupport::require(parser.isComplete() || parser.failure(),
                         "the connection ended, the reply neither complete nor failed");
    FuzzSupport::require(!parser.isComplete() || parser.hasHead(), "a reply complete without a head");
    return states;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::requireSameInPieces(data, size, &readReply, "reading");
    return 0;
}
