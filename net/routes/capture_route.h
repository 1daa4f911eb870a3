#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

namespace Glintpane {

class ServerService;

// POST "capture": a paired device that may capture this computer asks for a capture.
// The checks run in this order: rate limit, a receive session already open (before the
// body is read), body size, body form, pairing, permission. The capture job starts
// after the reply.
QCoro::Task<HttpResponse> handleCapture(ServerService &service, HttpRequest &request);

} // namespace Glintpane
