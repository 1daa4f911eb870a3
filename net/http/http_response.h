#pragma once

#include "net/http/http_request_head.h"

#include <QByteArray>
#include <QString>

namespace Glintpane {

// A reply as a handler makes it. The server adds the framing headers (content-length,
// connection) itself.
struct HttpResponse
{
    int status = 200;
    HttpHeaders headers;
    QByteArray body;

    // A UTF-8 text body, e.g. the 404 "Route not found".
    static HttpResponse text(int status, const QString &text);

    // The bytes on the wire; a reply to HEAD carries no body.
    QByteArray serialize(bool keepAlive, bool withBody) const;
};

} // namespace Glintpane
