#include "support/test_http_server.h"

#include "support/test_identity.h"

std::unique_ptr<HttpServer> startTestServer(HttpRouter router, HttpServerLimits limits)
{
    auto server = std::make_unique<HttpServer>(TestIdentity::server().certificate, TestIdentity::server().key,
                                               std::move(router), limits);
    server->start(QHostAddress::LocalHost, 0);
    return server;
}
