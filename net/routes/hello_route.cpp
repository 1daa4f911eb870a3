#include "net/routes/hello_route.h"

#include "core/json/record_json.h"
#include "core/state/container.h"
#include "net/discovery/device_from_register_dto.h"
#include "net/discovery/protocol_token.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/routes/json_reply.h"
#include "net/routes/own_register_dto.h"
#include "net/routes/peer_port.h"
#include "net/routes/read_record_body.h"
#include "net/routes/route_replies.h"
#include "net/server/paired_device_lookup.h"
#include "net/server/server_hooks.h"
#include "net/server/server_service.h"

namespace Glintpane {

QCoro::Task<HttpResponse> handleHello(ServerService &service, RouteIdentity identity, HttpRequest &request)
{
    std::variant<RegisterDto, HttpResponse> body = co_await readRecordBody<RegisterDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    const RegisterDto received = peerDescription(std::move(std::get<RegisterDto>(body)));
    const RegisterDto *dto = &received;
    if (dto->fingerprint == identity.fingerprint)
        co_return kSelfDiscovered.response();
    if (!sharesProtocolLetter(dto->version) || !sameFingerprint(dto->fingerprint, request.peerFingerprint()))
        co_return kNotAllowed.response();
    if (dto->port && !isPeerPort(*dto->port))
        co_return kBodyMalformed.response();

    const QString sender = request.peerAddress();
    service.addLog(QStringLiteral("[TCP] Received /HELLO from ") + dto->alias + QStringLiteral(", ") +
                   sender);
    const Device caller = deviceFromRegisterDto(*dto, sender, identity.port);
    if (const auto nearby = service.container().read(serverHooksProvider).nearbyDevices)
        nearby->addOrUpdateDevice(caller);
    UpdateFavoriteEndpointAction update{dto->fingerprint, dto->alias, sender, caller.port};
    co_await service.container().dispatch(favoritesProvider, std::move(update));
    co_return jsonReply(200, std::nullopt, std::nullopt,
                        JsonObjectText(ownRegisterDto(service.container(), identity)));
}

} // namespace Glintpane
