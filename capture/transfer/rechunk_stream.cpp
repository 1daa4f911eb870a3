#include "capture/transfer/rechunk_stream.h"

#include <memory>

namespace Glintpane {

namespace {

struct Rechunker
{
    BytePieceSource input;
    qsizetype blockSize;
    QByteArray gathered;
    std::optional<QByteArray> held; // a large piece that waits behind the gathered bytes
    bool ended = false;

    std::optional<QByteArray> next()
    {
        if (held)
            return std::exchange(held, std::nullopt);
        while (!ended) {
            std::optional<QByteArray> piece = input();
            if (!piece) {
                ended = true;
                break;
            }
            if (piece->size() >= blockSize) {
                if (gathered.isEmpty())
                    return piece;
                held = std::move(piece);
                return std::exchange(gathered, {});
            }
            gathered.append(*piece);
            if (gathered.size() >= blockSize)
                return std::exchange(gathered, {});
        }
        if (gathered.isEmpty())
            return std::nullopt;
        return std::exchange(gathered, {});
    }
};

} // namespace

BytePieceSource rechunkStream(BytePieceSource input, qsizetype blockSize)
{
    auto rechunker = std::make_shared<Rechunker>(Rechunker{std::move(input), blockSize, {}, {}, false});
    return [rechunker] { return rechunker->next(); };
}

} // namespace Glintpane
