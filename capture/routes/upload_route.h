#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

namespace Glintpane {

class ServerService;

class UploadReceiver;

// POST "upload": one accepted file's bytes, named by the query "sessionId", "fileId"
// and "token". The body is streamed to a temporary file next to its reserved
// destination, which it only replaces once complete and exactly the announced size;
// then it becomes a gallery item. Bytes beyond the announced size are counted, never
// written. A failure leaves neither the temporary file nor the destination behind
// and answers 500 with the failure's code.
QCoro::Task<HttpResponse> handleUpload(UploadReceiver &receiver, ServerService &service,
                                       HttpRequest &request);

} // namespace Glintpane
