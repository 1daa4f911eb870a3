#include "net/routes/info_route.h"

#include "core/json/record_json.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/state/container.h"
#include "net/routes/json_reply.h"
#include "net/routes/own_register_dto.h"
#include "net/routes/route_replies.h"
#include "net/server/server_hooks.h"
#include "net/server/server_service.h"

#include <QTimer>

namespace Glintpane {

QCoro::Task<HttpResponse> handleInfo(ServerService &service, RouteIdentity identity, HttpRequest &request)
{
    const QString sender = request.peerAddress();
    if (!service.limiters().info.allowRequest(sender))
        co_return kTooManyRequests.response();
    if (request.queryValue(u"deviceId") == identity.fingerprint)
        co_return kSelfDiscovered.response();
    if (request.queryValue(u"announce")) {
        service.addLog(QStringLiteral("[TCP] Received /INFO from ") + sender);
        QTimer::singleShot(0, &service, [&service, sender, port = identity.port] {
            startLogged(handleInfoAnnounce(service, sender, port), Loggers::server(),
                        QStringLiteral("Probing back ") + sender + QStringLiteral(" failed"));
        });
    }
    co_return jsonReply(200, std::nullopt, std::nullopt,
                        JsonObjectText(ownRegisterDto(service.container(), identity)));
}

QCoro::Task<void> handleInfoAnnounce(ServerService &service, QString senderAddress, quint16 port)
{
    const std::shared_ptr<NearbyDevicesHook> nearby =
        service.container().read(serverHooksProvider).nearbyDevices;
    if (!nearby || nearby->hasDeviceAt(senderAddress))
        co_return;
    if (const std::optional<Device> device = co_await nearby->probeAddress(senderAddress, port))
        nearby->addOrUpdateDevice(*device);
}

} // namespace Glintpane
