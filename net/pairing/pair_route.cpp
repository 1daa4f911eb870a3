#include "net/pairing/pair_route.h"

#include "core/ids/unique_ids.h"
#include "core/json/record_json.h"
#include "core/records/one_answer_channel.h"
#include "core/records/pair_dto.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/platform.h"
#include "net/discovery/device_from_register_dto.h"
#include "net/discovery/protocol_token.h"
#include "net/favorites/favorites_notifier.h"
#include "net/http/http_request.h"
#include "net/pairing/pairing_candidate.h"
#include "net/routes/json_reply.h"
#include "net/routes/own_register_dto.h"
#include "net/routes/read_record_body.h"
#include "net/routes/route_replies.h"
#include "net/server/paired_device_lookup.h"
#include "net/server/server_service.h"

#include <QCoroSignal>

#include <algorithm>

namespace Glintpane {

namespace {

bool isPairedWith(const QList<FavoriteDevice> &favorites, const QString &fingerprint)
{
    return std::any_of(favorites.begin(), favorites.end(), [&](const FavoriteDevice &entry) {
        return entry.fingerprint == fingerprint && entry.pairId.has_value();
    });
}

QCoro::Task<void> bringWindowForward(UserInterfaceServices &ui)
{
    const WindowState window = ui.windowState();
    if (window.minimized || !window.visible || !window.focused)
        co_await ui.showAppWindow();
}

// The first answer on the channel; nothing in time counts as no.
QCoro::Task<bool> awaitAnswer(std::shared_ptr<OneAnswerChannel> channel, std::chrono::milliseconds timeout)
{
    if (const std::optional<bool> given = channel->result())
        co_return *given;
    const std::optional<bool> answer = co_await qCoro(channel.get(), &OneAnswerChannel::answered, timeout);
    co_return answer.value_or(false);
}

struct Decision
{
    bool approved = false;
    QString ownId;
};

// From the pending pairing on: brings the window forward, asks the user and waits for
// the answer. The caller clears the pending pairing whatever happens here.
QCoro::Task<Decision> askUser(ServerService &service, std::shared_ptr<OneAnswerChannel> channel,
                              const PairDto &request, QString sender, quint16 serverPort,
                              std::chrono::milliseconds answerTimeout)
{
    Container &container = service.container();
    const std::shared_ptr<UserInterfaceServices> ui = container.read(uiServicesProvider);
    if (isDesktop() && !channel->isWithdrawn())
        co_await bringWindowForward(*ui);
    const QString ownId = newTimeBasedId();
    FavoriteDevice candidate = responderCandidate(
        request, sender, serverPort,
        savedDeviceByFingerprint(container.read(favoritesProvider), request.info.fingerprint), ownId);
    // The page answers through respondToPairRequest before it closes; the time limit
    // starts only once it has closed, so the user may take as long as they like. It
    // closes by itself when the requester goes.
    if (ui->hasNavigatorContext() && !channel->isWithdrawn())
        co_await ui->showPairingRequestPage(std::move(candidate), channel);
    const bool approved = co_await awaitAnswer(std::move(channel), answerTimeout);
    co_return Decision{approved, ownId};
}

QCoro::Task<HttpResponse> answerRequest(ServerService &service, RouteIdentity identity, PairDto request,
                                        QString sender, std::chrono::milliseconds answerTimeout,
                                        std::shared_ptr<OneAnswerChannel> channel)
{
    service.setPendingPairing(request.info.fingerprint, channel);
    Decision decision;
    try {
        decision = co_await askUser(service, channel, request, sender, identity.port, answerTimeout);
    } catch (...) {
        service.clearPendingPairing(channel);
        throw;
    }
    service.clearPendingPairing(channel);

    const QString who = request.info.alias + QStringLiteral(", ") + sender;
    if (!decision.approved) {
        service.addLog((channel->isWithdrawn() ? QStringLiteral("[TCP] Pairing request withdrawn by ")
                                               : QStringLiteral("[TCP] Declined pairing with ")) +
                       who);
        co_return jsonReply(403, QStringLiteral("Pairing request declined"));
    }
    service.addLog(QStringLiteral("[TCP] Approved pairing with ") + who);
    const PairDto reply{.info = ownRegisterDto(service.container(), identity), .pairId = decision.ownId};
    co_return jsonReply(200, std::nullopt, std::nullopt, JsonObjectText(reply));
}

} // namespace

QCoro::Task<HttpResponse> handlePair(ServerService &service, RouteIdentity identity, HttpRequest &request,
                                     std::chrono::milliseconds answerTimeout)
{
    const QString sender = request.peerAddress();
    if (!service.limiters().pair.allowRequest(sender))
        co_return kTooManyRequests.response();
    std::variant<PairDto, HttpResponse> body = co_await readRecordBody<PairDto>(request);
    if (const HttpResponse *refusal = std::get_if<HttpResponse>(&body))
        co_return *refusal;
    PairDto pair = std::move(std::get<PairDto>(body));
    pair.info = peerDescription(std::move(pair.info));

    // From here to setting the pending pairing nothing is awaited, so two requests can
    // never both pass this check.
    if (const auto &pending = service.pendingPairing()) {
        const int status = pending->fingerprint == pair.info.fingerprint ? 429 : 409;
        co_return jsonReply(status, QString::fromLatin1(kBlockedByAnotherSession.message));
    }
    if (!sharesProtocolLetter(pair.info.version) ||
        !sameFingerprint(pair.info.fingerprint, request.peerFingerprint()))
        co_return kNotAllowed.response();
    Container &container = service.container();
    if (container.read(settingsProvider).blockUnpaired &&
        !isPairedWith(container.read(favoritesProvider), pair.info.fingerprint))
        co_return jsonReply(404, QStringLiteral("Not available"));

    service.addLog(QStringLiteral("[TCP] Received /PAIR from ") + pair.info.alias + QStringLiteral(", ") +
                   sender);
    // When the requester goes (its connection closes, or the server drops it), the
    // question is withdrawn: the page closes and nothing is stored, since the requester
    // would never learn of a pairing approved after it.
    auto channel = std::make_shared<OneAnswerChannel>();
    QObject::connect(&request, &HttpRequest::abandoned, channel.get(), &OneAnswerChannel::withdraw);
    if (request.isAbandoned())
        channel->withdraw();
    co_return co_await answerRequest(service, std::move(identity), std::move(pair), sender, answerTimeout,
                                     std::move(channel));
}

ServerRouteHandler pairRouteHandler(std::chrono::milliseconds answerTimeout)
{
    // Only forwards to the coroutine, so that no coroutine lives in the lambda's captures.
    return [answerTimeout](ServerService &service, RouteIdentity identity, HttpRequest &request) {
        return handlePair(service, std::move(identity), request, answerTimeout);
    };
}

} // namespace Glintpane
