#pragma once

#include "net/http/http_request.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace Glintpane {

// The JSON bodies of the peer routes are small; the server refuses more so that a peer
// cannot make it buffer.
inline constexpr qsizetype kMaxJsonBodyBytes = 65'536;

// The body as UTF-8 text, or nothing when it is longer than kMaxJsonBodyBytes (refused by
// its declared length before any byte is read). Malformed UTF-8 throws, which the server
// answers 500.
QCoro::Task<std::optional<QString>> readBodyLimited(HttpRequest &request);

} // namespace Glintpane
