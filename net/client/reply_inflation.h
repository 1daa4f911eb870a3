#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <variant>

namespace Glintpane {

// Undoes a reply body's gzip or deflate encoding, which a peer may use when the request
// said it takes one. The output is bounded as the body is: a small body that inflates
// past the limit (a decompression bomb) is refused without being inflated whole.
struct ReplyInflation
{
    enum class Failure { tooLarge, malformed };

    // Whether `encoding` (a Content-Encoding value) is one this undoes; "identity" or
    // none needs nothing.
    static bool undoes(QByteArrayView encoding);
    // The inflated body, or why there is none.
    static std::variant<QByteArray, Failure> inflate(QByteArrayView body, qsizetype limit);
};

} // namespace Glintpane
