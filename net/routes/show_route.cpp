#include "net/routes/show_route.h"

#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/services/user_interface_services.h"
#include "core/startup/application_id.h"
#include "core/startup/platform.h"
#include "net/routes/json_reply.h"
#include "net/server/server_service.h"

#include <QHostAddress>

namespace Glintpane {

QCoro::Task<HttpResponse> handleShow(ServerService &service, HttpRequest &request)
{
    if (request.queryValue(u"token") != kApplicationIdentifier || !isDesktop() ||
        !isLoopbackSender(request.peerAddress()))
        co_return jsonReply(403);
    startLogged(service.container().read(uiServicesProvider)->showAppWindow(), Loggers::server(),
                QStringLiteral("Showing the window failed"));
    co_return jsonReply(200);
}

bool isLoopbackSender(const QString &address)
{
    return QHostAddress(address).isLoopback();
}

} // namespace Glintpane
