#include "net/routes/json_reply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Glintpane {

namespace {

QByteArray jsonString(const QString &text)
{
    // A one-element array gives Qt's escaping of the string; the brackets go.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

} // namespace

HttpResponse jsonReply(int status, const std::optional<QString> &message, const std::optional<QString> &code,
                       const std::optional<JsonObjectText> &body)
{
    QByteArray json;
    if (message) {
        // Written by hand because QJsonObject sorts its keys and "message" comes first.
        json = "{\"message\":" + jsonString(*message);
        if (code) {
            json += ",\"code\":" + jsonString(*code);
        }
        json += '}';
    } else {
        json = body ? body->text() : QByteArray("{}");
    }
    return HttpResponse{status, {{"content-type", "application/json"}}, json};
}

} // namespace Glintpane
