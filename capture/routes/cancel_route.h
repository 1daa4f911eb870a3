#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"

#include <QCoroTask>

namespace Glintpane {

class ServerService;

class UploadReceiver;

// POST "cancel": the peer that sends the receive session ends it (a waiting session
// whatever the query says, a sending one only with its "sessionId"). Without a receive
// session, the peer that receives one of this device's uploads ends that send session,
// named by the id the peer gave it. Anything else: 403 "No permission".
QCoro::Task<HttpResponse> handleCancel(UploadReceiver &receiver, ServerService &service,
                                       HttpRequest &request);

} // namespace Glintpane
