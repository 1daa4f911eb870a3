#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"
#include "net/server/route_identity.h"

#include <QCoroTask>

namespace Glintpane {

class ServerService;

// POST "hello": an announced peer proves itself. The caller is listed as a nearby
// device, its saved entry (if any) learns where it is, and it gets this device's
// description back. The body must name the fingerprint of the certificate the caller
// presented, and a port it sends must be a real one.
QCoro::Task<HttpResponse> handleHello(ServerService &service, RouteIdentity identity, HttpRequest &request);

} // namespace Glintpane
