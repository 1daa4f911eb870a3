#include "app/peer_wiring.h"

#include "app/platform_factory.h"
#include "capture/job/capture_job.h"
#include "capture/platform/capture_service.h"
#include "capture/routes/upload_hooks.h"
#include "capture/transfer/upload_receiver.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/discovery_wiring.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/pairing/look_alike_device.h"
#include "net/pairing/pair_route.h"
#include "net/pairing/pairing_candidate.h"
#include "net/pairing/respond_to_pair_request.h"
#include "net/scan/scan_facade.h"

namespace Glintpane {

QList<Override> peerPlatformOverrides()
{
    return PlatformFactory::containerOverrides();
}

ServerHooks buildServerHooks(Container &container)
{
    return buildServerHooksWith(container, PlatformFactory::captureService());
}

ServerHooks buildServerHooksWith(Container &container, std::shared_ptr<CaptureService> captureService)
{
    // The "show" route needs nothing here: it reaches the window through the user
    // interface services.
    ServerHooks hooks;
    addDiscoveryServerHooks(container, hooks);
    hooks.pair = pairRouteHandler();
    addUploadHooks(hooks, std::make_shared<UploadReceiver>(container));
    hooks.captureJobs = std::make_shared<CaptureJob>(container, std::move(captureService));
    return hooks;
}

void startPeerServices(Container &container)
{
    startDiscovery(container);
}

DiscoveryOperations discoveryOperations(Container &container)
{
    return DiscoveryOperations{
        .announceExit = [&container] { return container.notifier(nearbyDevicesProvider).announceExit(); },
        .quickScan = [&container] { return container.read(scanFacadeProvider)->quickScan(); },
        .lightSmartScan =
            [&container] { return container.read(scanFacadeProvider)->smartScan({.light = true}); },
    };
}

std::function<void()> announceThisDevice(Container &container)
{
    return [&container] {
        if (!container.read(settingsProvider).multicastScan ||
            !container.read(nearbyDevicesProvider).discoverable)
            return;
        container.notifier(nearbyDevicesProvider).announceViaMulticast(true, false);
    };
}

std::function<bool(bool approved)> pairingAnswer(Container &container)
{
    // The pending pairing takes only its first answer.
    return [&container](bool approved) { return respondToPairRequest(container, approved); };
}

std::function<std::optional<FavoriteDevice>(QString)> savedFavoriteLookup(Container &container)
{
    return [&container](const QString &fingerprint) {
        return savedDeviceByFingerprint(container.read(favoritesProvider), fingerprint);
    };
}

std::function<std::optional<FavoriteDevice>(QString, QString)> lookAlikeLookup(Container &container)
{
    return [&container](const QString &name, const QString &fingerprint) {
        return lookAlikeSavedDevice(container.read(favoritesProvider), name, fingerprint);
    };
}

namespace {

QCoro::Task<void> restoreFavorite(Container &container, QString fingerprint,
                                  std::optional<FavoriteDevice> earlier)
{
    if (earlier) {
        UpdateFavoriteDeviceAction restore{std::move(*earlier)};
        co_await container.dispatch(favoritesProvider, std::move(restore));
    } else {
        RemoveFavoriteAction remove{std::move(fingerprint)};
        co_await container.dispatch(favoritesProvider, std::move(remove));
    }
}

} // namespace

std::function<QCoro::Task<void>(QString, std::optional<FavoriteDevice>)>
favoriteRestorer(Container &container)
{
    // Forwards to the coroutine, so that no coroutine keeps the lambda's captures.
    return [&container](QString fingerprint, std::optional<FavoriteDevice> earlier) {
        return restoreFavorite(container, std::move(fingerprint), std::move(earlier));
    };
}

QCoro::Task<void> runIfGiven(const AsyncAction &operation)
{
    if (operation)
        co_await operation();
}

} // namespace Glintpane
