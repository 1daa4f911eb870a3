#include "net/client/describe_request_error.h"

#include "core/texts/peer_text.h"
#include "net/client/http_status_error.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace Glintpane {

namespace {

constexpr qsizetype kPeerMessageLength = 200;

struct ErrorBody
{
    QString message;
    std::optional<QString> code;
};

std::optional<ErrorBody> readErrorBody(const PeerResponse &response)
{
    if (!response.isJson())
        return ErrorBody{QString::fromUtf8(response.body), std::nullopt};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return ErrorBody{QString::fromUtf8(response.body), std::nullopt};
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue message = object.value(QLatin1String("message"));
    const QJsonValue code = object.value(QLatin1String("code"));
    if (!message.isString() || !(code.isUndefined() || code.isString()))
        return std::nullopt;
    ErrorBody body{message.toString(), std::nullopt};
    if (code.isString())
        body.code = code.toString();
    return body;
}

} // namespace

QString describeRequestError(const std::exception &failure)
{
    if (const auto *refusal = dynamic_cast<const HttpStatusError *>(&failure)) {
        if (const std::optional<ErrorBody> body = readErrorBody(refusal->response())) {
            // The peer's own words reach snack bars and the network log.
            const QString status = QString::number(refusal->response().status);
            const QString message = peerText(body->message, kPeerMessageLength);
            if (body->code)
                return u'[' + status + u'/' + peerText(*body->code, kPeerMessageLength) +
                       QLatin1String("] ") + message;
            return u'[' + status + QLatin1String("] ") + message;
        }
    }
    return QString::fromUtf8(failure.what());
}

} // namespace Glintpane
