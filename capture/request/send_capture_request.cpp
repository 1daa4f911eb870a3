#include "capture/request/send_capture_request.h"

#include "core/ids/unique_ids.h"
#include "core/json/record_json.h"
#include "core/logging/loggers.h"
#include "core/logging/network_log_notifier.h"
#include "core/logging/start_logged.h"
#include "core/records/cancel_token.h"
#include "core/records/capture_dto.h"
#include "core/services/user_interface_services.h"
#include "core/state/container.h"
#include "core/texts/text_lookup.h"
#include "net/client/api_url.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_clients.h"
#include "net/client/peer_call_failure.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probes.h"
#include "net/pairing/pair_with_device.h"

#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace Glintpane {

namespace {

void addLog(Container &container, const QString &line)
{
    container.notifier(networkLogProvider).addLog(line);
}

// Offers pairing again a little later, whether or not the refusal could be shown.
void repairLater(Container &container, const Device &device, std::chrono::milliseconds delay)
{
    Container *target = &container;
    QTimer::singleShot(delay, &container.notifier(networkLogProvider), [target, device] {
        startLogged(pairWithDevice(*target, device, true), Loggers::capture(),
                    QStringLiteral("Pairing again failed"));
    });
}

QCoro::Task<void> reportFailure(Container &container, PeerCallFailure failure, FavoriteDevice saved,
                                Device device, std::chrono::milliseconds repairDelay)
{
    addLog(container, QStringLiteral("[TCP] Error /CAPTURE ") + device.alias + QStringLiteral(": ") +
                          failure.description);
    if (failure.kind == PeerCallFailure::Kind::other)
        co_return;
    const QString name = saved.editedAlias.value_or(saved.alias);
    const auto named = [&](const char *path) {
        return currentTranslations().text(QString::fromLatin1(path), {{QStringLiteral("name"), name}});
    };
    QString message = failure.description;
    if (failure.kind == PeerCallFailure::Kind::refused && failure.status == 401) {
        message = named("errors.notPaired");
        repairLater(container, device, repairDelay);
    } else if (failure.kind == PeerCallFailure::Kind::refused && failure.status == 403) {
        message = named("errors.capturePermissionMissing");
    } else if (failure.kind == PeerCallFailure::Kind::refused && failure.status == 409) {
        message = named("errors.blockedByAnotherSession");
    } else if (failure.kind == PeerCallFailure::Kind::identityChanged) {
        message = named("errors.identityChanged");
        // The device that answers at that address now, when it proved who it is.
        if (const std::optional<Device> current =
                container.notifier(nearbyDevicesProvider).deviceAt(device.ip);
            current && current->fingerprint.compare(device.fingerprint, Qt::CaseInsensitive) != 0)
            repairLater(container, *current, repairDelay);
    } else if (failure.kind == PeerCallFailure::Kind::noConnection) {
        // Also takes a device that no longer answers off the nearby list.
        if (!co_await checkReachable(container, device))
            message = named("errors.isOffline");
    }
    const std::shared_ptr<UserInterfaceServices> ui = container.read(uiServicesProvider);
    if (ui->hasNavigatorContext())
        ui->showErrorSnackBar(message);
}

} // namespace

QCoro::Task<void> sendCaptureRequest(Container &container, std::optional<FavoriteDevice> saved,
                                     CaptureTarget target, std::chrono::milliseconds repairDelay)
{
    if (!target.device)
        throw std::invalid_argument("A capture request goes to a device");
    const Device device = *target.device;
    if (!saved || !saved->pairId) {
        co_await pairWithDevice(container, device, true);
        co_return;
    }
    const CaptureDto capture{.pairId = *saved->pairId,
                             .captureId = newRandomId(),
                             .captureMode = captureModeNumber(target.mode),
                             .monitor = target.monitor,
                             .includeCursor = target.includeCursor};
    addLog(container,
           QStringLiteral("[TCP] Sending /CAPTURE:") +
               (target.mode == CaptureMode::screen ? QStringLiteral("SCREEN") : QStringLiteral("WINDOW")) +
               QStringLiteral(" to ") + device.alias + QStringLiteral(", ") + device.ip);

    std::exception_ptr failure;
    try {
        container.read(endpointCacheProvider)->pinTargetFingerprint(device);
        const HttpClients clients = container.read(httpClientsProvider);
        auto call =
            clients.requestClient().post(QUrl(deviceApiUrl(ApiRoute::capture, device)), device.fingerprint,
                                         JsonObjectText(capture), std::make_shared<CancelToken>());
        const PeerResponse response = co_await std::move(call);
        addLog(container, QStringLiteral("[TCP] Capture response from ") + device.alias +
                              QStringLiteral(": ") + QString::number(response.status));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        PeerCallFailure reason = PeerCallFailure::of(failure);
        co_await reportFailure(container, std::move(reason), *saved, device, repairDelay);
    }
}

} // namespace Glintpane
