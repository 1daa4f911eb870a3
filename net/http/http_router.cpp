#include "net/http/http_router.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <exception>

namespace Glintpane {

namespace {

QCoro::Task<HttpResponse> routeNotFound(HttpRequest &)
{
    co_return HttpResponse::text(404, QStringLiteral("Route not found"));
}

} // namespace

void HttpRouter::add(QByteArray method, QString path, HttpHandler handler, HttpRouteAccess access)
{
    m_routes.append(Route{std::move(method), std::move(path), HttpRoute{std::move(handler), access}});
}

HttpRoute HttpRouter::find(const QByteArray &method, const QString &path) const
{
    for (const Route &route : m_routes) {
        if (route.method == method && route.path == path) {
            return route.route;
        }
    }
    return {.handler = &routeNotFound};
}

// The handler is taken by value: its captures must live as long as its task runs.
QCoro::Task<HttpResponse> HttpRouter::respond(HttpHandler handler, HttpRequest &request)
{
    QString error;
    try {
        co_return co_await handler(request);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    Loggers::server().warning(
        QStringLiteral("Request %1 %2 failed").arg(QString::fromLatin1(request.method()), request.path()),
        error);
    co_return HttpResponse::text(500, QStringLiteral("Internal Server Error"));
}

} // namespace Glintpane
