#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

#include <functional>

namespace Glintpane {

// A route's handler. It may answer at once or much later (a reply after the client has
// gone is dropped); an exception that escapes it is answered 500.
using HttpHandler = std::function<QCoro::Task<HttpResponse>(HttpRequest &request)>;

// What a route knows of its client by the time it reads the request body; it decides
// how long the body may take (HttpServerLimits).
enum class HttpRouteAccess {
    // The handler reads the body before it knows who sends it (a pairing id or a
    // description inside the body): the body is small and has a short deadline, and a
    // connection still sending it may give its place to a newcomer.
    open,
    // The handler has checked its client before it reads (an upload's token in the
    // query): the body may be large and slow, so long as it keeps a minimum pace, and
    // its connection keeps its place.
    authenticated,
};

struct HttpRoute
{
    HttpHandler handler;
    HttpRouteAccess access = HttpRouteAccess::open;
};

// Routes by method and exact path.
class HttpRouter
{
public:
    void add(QByteArray method, QString path, HttpHandler handler,
             HttpRouteAccess access = HttpRouteAccess::open);

    // The route; for anything else an open one that answers 404 "Route not found".
    HttpRoute find(const QByteArray &method, const QString &path) const;

    // Runs a handler found above and turns an escaped exception into the 500 reply.
    static QCoro::Task<HttpResponse> respond(HttpHandler handler, HttpRequest &request);

private:
    struct Route
    {
        QByteArray method;
        QString path;
        HttpRoute route;
    };
    QList<Route> m_routes;
};

} // namespace Glintpane
