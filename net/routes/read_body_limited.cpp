#include "net/routes/read_body_limited.h"

#include <QStringDecoder>

#include <stdexcept>

namespace Glintpane {

QCoro::Task<std::optional<QString>> readBodyLimited(HttpRequest &request)
{
    const std::optional<QByteArray> body = co_await request.readBody(kMaxJsonBodyBytes);
    if (!body) {
        co_return std::nullopt;
    }
    // A leading byte-order mark stays in the text, as any other character would.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(*body);
    if (decoder.hasError()) {
        throw std::runtime_error("The request body is not valid UTF-8");
    }
    co_return text;
}

} // namespace Glintpane
