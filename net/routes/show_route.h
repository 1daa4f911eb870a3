#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

namespace Glintpane {

class ServerService;

// POST "show": a second start of the application on this computer asks the running one
// to bring its window to the front. Only a request from this computer itself (a
// loopback address) with the application's identifier as "token" is followed; any other
// gets 403 with {}.
QCoro::Task<HttpResponse> handleShow(ServerService &service, HttpRequest &request);

// Whether the address text is one of this computer's loopback addresses.
bool isLoopbackSender(const QString &address);

} // namespace Glintpane
