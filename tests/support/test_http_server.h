#pragma once

#include "net/http/http_server.h"

#include <memory>

using namespace Glintpane;

// An HTTPS server with the test server identity, listening on 127.0.0.1 at a free port.
std::unique_ptr<HttpServer> startTestServer(HttpRouter router, HttpServerLimits limits = {});
