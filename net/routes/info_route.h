#pragma once

#include "net/http/http_request.h"
#include "net/http/http_response.h"
#include "net/server/route_identity.h"

#include <QCoroTask>

namespace Glintpane {

class ServerService;

// GET "info": this device's description. The caller's own fingerprint as "deviceId"
// is refused with 412, which is how a device recognises itself (and how the server
// knows it is ready). With "announce" the caller is probed back afterwards.
QCoro::Task<HttpResponse> handleInfo(ServerService &service, RouteIdentity identity, HttpRequest &request);

// The follow-up of "announce": an unlisted caller is probed at this server's own port and
// listed when it answers.
QCoro::Task<void> handleInfoAnnounce(ServerService &service, QString senderAddress, quint16 port);

} // namespace Glintpane
