#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

namespace Glintpane {

class ServerService;

class UploadReceiver;

// POST "pre-upload": a paired device offers files. Checks, in this order: the rate
// limit shared with "capture" (429), a session that exists already (409, before the
// body is read), the body's size (413) and form (400), the pairing, proved by the
// client's certificate (401), and at least one file (400). Every offered file is
// accepted without asking the user; the reply gives the session id and a token per
// file.
QCoro::Task<HttpResponse> handlePreUpload(UploadReceiver &receiver, ServerService &service,
                                          HttpRequest &request);

} // namespace Glintpane
