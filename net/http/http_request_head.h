#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Glintpane {

// Header names are kept in lower case, in the order they arrived.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;
using HttpQueryItems = QList<std::pair<QString, QString>>;

// What the request line and the headers of one request say.
struct HttpRequestHead
{
    QByteArray method;
    QByteArray target; // as sent, e.g. "/korvel/remote/info?deviceId=ab"
    QString path;      // percent-decoded
    HttpQueryItems query;
    HttpHeaders headers;
    std::optional<quint64> contentLength; // absent without a Content-Length header
    bool chunked = false;
    bool keepAlive = true;

    bool hasBody() const { return chunked || contentLength.value_or(0) > 0; }
};

} // namespace Glintpane
