#include "net/pairing/pair_with_device.h"

#include "core/ids/unique_ids.h"
#include "core/json/record_json.h"
#include "core/logging/network_log_notifier.h"
#include "core/records/cancel_token.h"
#include "core/records/pair_dto.h"
#include "core/services/user_interface_services.h"
#include "core/state/container.h"
#include "core/texts/text_lookup.h"
#include "net/client/api_url.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_clients.h"
#include "net/client/peer_call_failure.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/peer_probes.h"
#include "net/pairing/own_device_provider.h"
#include "net/pairing/pairing_candidate.h"
#include "net/routes/own_register_dto.h"
#include "net/routes/read_record_body.h"

#include <QUrl>

namespace Glintpane {

namespace {

QString text(const char *path, const QVariantMap &values = {})
{
    return currentTranslations().text(QString::fromLatin1(path), values);
}

QVariantMap named(const QString &name)
{
    return {{QStringLiteral("name"), name}};
}

class PairingAttempt
{
public:
    PairingAttempt(Container &container, Device device)
        : m_container(container), m_ui(container.read(uiServicesProvider)), m_device(std::move(device))
    {
    }

    QCoro::Task<void> run(bool confirm);

private:
    void log(const QString &line) const { m_container.notifier(networkLogProvider).addLog(line); }
    void showError(const QString &message) const
    {
        if (m_ui->hasNavigatorContext())
            m_ui->showErrorSnackBar(message);
    }
    void showInfo(const QString &message) const
    {
        if (m_ui->hasNavigatorContext())
            m_ui->showInfoSnackBar(message);
    }
    QCoro::Task<bool> confirmed();
    QCoro::Task<void> reportFailure(std::exception_ptr failure);
    QCoro::Task<void> acceptReply(PeerResponse response, std::optional<FavoriteDevice> existing,
                                  FavoriteDevice candidate);

    Container &m_container;
    const std::shared_ptr<UserInterfaceServices> m_ui;
    const Device m_device;
    QString m_name; // how the messages name the device
};

QCoro::Task<bool> PairingAttempt::confirmed()
{
    const QString title = text("pairingPrompt.pairWith", named(m_device.alias));
    const QString message = text("pairingPrompt.pairingApprovedHint");
    const QString actionLabel = text("pairingPrompt.sendPairingRequest");
    co_return co_await m_ui->showConfirmSheet(title, message, actionLabel, false);
}

QCoro::Task<void> PairingAttempt::run(bool confirm)
{
    if (confirm && m_ui->hasNavigatorContext()) {
        if (!co_await confirmed())
            co_return;
    }

    const std::optional<FavoriteDevice> existing =
        savedDeviceByFingerprint(m_container.read(favoritesProvider), m_device.fingerprint);
    const QString ownId = newTimeBasedId();
    const FavoriteDevice candidate = requesterCandidate(m_device, existing, ownId);
    const PairDto body{.info = registerDtoOf(m_container.read(ownDeviceProvider)), .pairId = ownId};

    auto token = std::make_shared<CancelToken>();
    m_container.read(endpointCacheProvider)->pinTargetFingerprint(m_device);
    log(QStringLiteral("[TCP] Sending /PAIR to ") + m_device.alias + QStringLiteral(", ") + m_device.ip);
    m_name = existing && existing->editedAlias ? *existing->editedAlias : candidate.alias;
    showInfo(text("messages.pairingRequestSent", named(m_name)));

    // The pairing client waits for the answer as long as the other user takes to decide,
    // while the peer is silent; once it answers, the reply is bounded as any other.
    const HttpClients clients = m_container.read(httpClientsProvider);
    std::exception_ptr failure;
    PeerResponse response;
    try {
        auto call = clients.pairingClient().post(QUrl(deviceApiUrl(ApiRoute::pair, m_device)),
                                                 m_device.fingerprint, JsonObjectText(body), token);
        response = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_await reportFailure(failure);
    else
        co_await acceptReply(std::move(response), existing, candidate);
}

QCoro::Task<void> PairingAttempt::reportFailure(std::exception_ptr failure)
{
    const PeerCallFailure error = PeerCallFailure::of(failure);
    log(QStringLiteral("[TCP] Error while pairing with ") + m_device.alias + QStringLiteral(": ") +
        error.description);
    if (!m_ui->hasNavigatorContext())
        co_return;
    switch (error.kind) {
    case PeerCallFailure::Kind::refused:
        if (error.status == 403)
            showError(text("errors.pairingDeclined", named(m_name)));
        else if (error.status == 409)
            showError(text("errors.busy", named(m_name)));
        else if (error.status == 429)
            showInfo(text("messages.waitingForApproval", named(m_name)));
        else
            showError(m_name + QStringLiteral(": ") + error.description);
        break;
    case PeerCallFailure::Kind::noConnection: {
        const bool reachable = co_await checkReachable(m_container, m_device);
        showError(reachable ? error.description : text("errors.isOffline", named(m_name)));
        break;
    }
    case PeerCallFailure::Kind::identityChanged:
        showError(text("errors.identityChanged", named(m_name)));
        break;
    case PeerCallFailure::Kind::clientError:
        showError(m_name + QStringLiteral(": ") + error.description);
        break;
    case PeerCallFailure::Kind::other:
        showError(error.description);
        break;
    }
}

QCoro::Task<void> PairingAttempt::acceptReply(PeerResponse response, std::optional<FavoriteDevice> existing,
                                              FavoriteDevice candidate)
{
    log(QStringLiteral("[TCP] Pairing response from ") + m_device.alias + QStringLiteral(": ") +
        QString::number(response.status));
    if (response.status != 200) {
        showError(text("errors.pairingFailedWithError", {{"name", m_name}, {"code", response.status}}));
        co_return;
    }
    const std::optional<PairDto> reply = parseBody<PairDto>(QString::fromUtf8(response.body));
    if (!reply) {
        showError(text("errors.invalidPairResponse", named(m_name)));
        co_return;
    }
    if (reply->info.fingerprint.toLower() != m_device.fingerprint.toLower()) {
        log(QStringLiteral("[TCP] Pairing fingerprint mismatch from ") + m_device.alias +
            QStringLiteral(": expected ") + m_device.fingerprint + QStringLiteral(", got ") +
            reply->info.fingerprint);
        showError(text("errors.invalidPairResponse", named(m_name)));
        co_return;
    }
    // The other user took their time: the saved entry may have a new address, a monitor
    // or a name by now. Only what the pairing itself changed is written over it.
    ChangeFavoriteDeviceAction paired{existing.value_or(candidate),
                                      candidate.copyWith({.pairId = reply->pairId}), true};
    co_await m_container.dispatch(favoritesProvider, std::move(paired));
    showInfo(text("messages.pairedWith", named(m_name)));
}

} // namespace

QCoro::Task<void> pairWithDevice(Container &container, Device device, bool confirm)
{
    PairingAttempt attempt(container, std::move(device));
    try {
        co_await attempt.run(confirm);
    } catch (const std::exception &error) {
        // Saving the paired device failed (the store could not be written).
        container.notifier(networkLogProvider)
            .addLog(QStringLiteral("[TCP] Pairing failed: ") + QString::fromUtf8(error.what()));
        if (container.read(uiServicesProvider)->hasNavigatorContext())
            container.read(uiServicesProvider)->showErrorSnackBar(QString::fromUtf8(error.what()));
    }
}

} // namespace Glintpane
