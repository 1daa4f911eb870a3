#include "net/http/http_response.h"

#include <http_parser.h>

#include <cstring>

namespace Glintpane {

HttpResponse HttpResponse::text(int status, const QString &text)
{
    return HttpResponse{status, {{"content-type", "text/plain; charset=utf-8"}}, text.toUtf8()};
}

QByteArray HttpResponse::serialize(bool keepAlive, bool withBody) const
{
    const char *reason = http_status_str(http_status(status));
    if (std::strcmp(reason, "<unknown>") == 0) {
        reason = "Unknown";
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto &[name, value] : headers) {
        out += name + ": " + value + "\r\n";
    }
    out += "content-length: " + QByteArray::number(body.size()) + "\r\n";
    out += keepAlive ? "connection: keep-alive\r\n" : "connection: close\r\n";
    out += "\r\n";
    if (withBody) {
        out += body;
    }
    return out;
}

} // namespace Glintpane
