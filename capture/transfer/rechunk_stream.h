#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace Glintpane {

// The next piece of a byte stream, nothing after the last; throws when the stream fails.
using BytePieceSource = std::function<std::optional<QByteArray>()>;

// The input re-cut into blocks of about `blockSize` bytes: short pieces are gathered
// until the gathered bytes reach the block size (a block may exceed it by less than
// one piece), a piece of the block size or more first lets out what was gathered and
// then goes out unchanged, and what remains at the end goes out last. A failure of the
// input ends the output with that failure.
BytePieceSource rechunkStream(BytePieceSource input, qsizetype blockSize);

} // namespace Glintpane
