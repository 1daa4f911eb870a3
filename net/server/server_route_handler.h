#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"
#include "net/server/route_identity.h"

#include <QCoroTask>

#include <functional>

namespace Glintpane {

class ServerService;

// A peer route that another part of the application provides ("pair", and the
// receive-session routes "pre-upload", "upload" and "cancel"). The service and the
// identity outlive every request; an exception that escapes is answered 500.
using ServerRouteHandler = std::function<QCoro::Task<HttpResponse>(
    ServerService &service, RouteIdentity identity, HttpRequest &request)>;

} // namespace Glintpane
