#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

#include <functional>

namespace Glintpane {

// A route's handler. It may answer at once or much later (a reply after the client has
// gone is dropped); an exception that escapes it is answered 500.
using HttpHandler = std::function<QCoro::Task<HttpResponse>(HttpRequest &request)>;

// Routes by method and exact path.
class HttpRouter
{
public:
    void add(QByteArray method, QString path, HttpHandler handler);

    // The handler of the route; one that answers 404 "Route not found" for anything else.
    HttpHandler find(const QByteArray &method, const QString &path) const;

    // Runs a handler found above and turns an escaped exception into the 500 reply.
    static QCoro::Task<HttpResponse> respond(HttpHandler handler, HttpRequest &request);

private:
    struct Route
    {
        QByteArray method;
        QString path;
        HttpHandler handler;
    };
    QList<Route> m_routes;
};

} // namespace Glintpane
