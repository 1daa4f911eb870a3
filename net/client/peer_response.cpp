#include "net/client/peer_response.h"

#include <QJsonDocument>

#include <stdexcept>

namespace Glintpane {

bool PeerResponse::isJson() const
{
    const QByteArray mediaType = contentType.split(';').first().trimmed().toLower();
    return mediaType == "application/json" || mediaType.endsWith("+json");
}

QJsonObject PeerResponse::jsonObject() const
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        throw std::runtime_error("The reply's body is not a JSON object");
    return document.object();
}

} // namespace Glintpane
