#include "net/server/register_routes.h"

#include "core/records/api_route.h"
#include "net/routes/capture_route.h"
#include "net/routes/hello_route.h"
#include "net/routes/info_route.h"
#include "net/routes/notify_route.h"
#include "net/routes/show_route.h"

namespace Glintpane {

namespace {

// The handlers only forward to coroutine functions, so that no coroutine lives in a
// lambda's captures.
void addProvided(HttpRouter &router, ServerService &service,
                 const std::shared_ptr<const RouteIdentity> &identity, ApiRoute route,
                 const ServerRouteHandler &handler, HttpRouteAccess access = HttpRouteAccess::open)
{
    if (!handler)
        return;
    router.add(
        "POST", apiRoutePath(route),
        [&service, identity, handler](HttpRequest &request) { return handler(service, *identity, request); },
        access);
}

} // namespace

void registerRoutes(ServerService &service, std::shared_ptr<const RouteIdentity> identity,
                    const ServerHooks &hooks, HttpRouter &router)
{
    router.add("GET", apiRoutePath(ApiRoute::info), [&service, identity](HttpRequest &request) {
        return handleInfo(service, *identity, request);
    });
    router.add("POST", apiRoutePath(ApiRoute::hello), [&service, identity](HttpRequest &request) {
        return handleHello(service, *identity, request);
    });
    addProvided(router, service, identity, ApiRoute::pair, hooks.pair);
    router.add("POST", apiRoutePath(ApiRoute::notify),
               [&service](HttpRequest &request) { return handleNotify(service, request); });
    router.add("POST", apiRoutePath(ApiRoute::capture),
               [&service](HttpRequest &request) { return handleCapture(service, request); });
    addProvided(router, service, identity, ApiRoute::preUpload, hooks.preUpload);
    // Every route but "upload" reads its body before it knows the sender; "upload" checks
    // the token in its query first, and its body is a whole file.
    addProvided(router, service, identity, ApiRoute::upload, hooks.upload, HttpRouteAccess::authenticated);
    addProvided(router, service, identity, ApiRoute::cancel, hooks.cancel);
    router.add("POST", apiRoutePath(ApiRoute::show),
               [&service](HttpRequest &request) { return handleShow(service, request); });
}

} // namespace Glintpane
