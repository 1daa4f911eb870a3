#pragma once

#include "net/http/http_router.h"
#include "net/server/route_identity.h"
#include "net/server/server_hooks.h"

#include <memory>

namespace Glintpane {

class ServerService;

// The route table the server serves, defined with the routes in net/routes
// (register_routes.cpp): the server knows only this function, not the routes.
// Registers the peer routes in table order: "info", "hello", "pair", "notify",
// "capture", "pre-upload", "upload", "cancel", "show". The routes that others provide
// come from the hooks; one without its handler is left out and answers 404.
// The identity is read at each request: the start fills in the port once it is bound.
void registerRoutes(ServerService &service, std::shared_ptr<const RouteIdentity> identity,
                    const ServerHooks &hooks, HttpRouter &router);

} // namespace Glintpane
