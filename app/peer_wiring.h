#pragma once

#include "core/records/favorite_device.h"
#include "core/state/slot_base.h"
#include "net/server/server_hooks.h"
#include "ui/desktop/async_action.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

class CaptureService;
class Container;

// The one place where the peer parts of the application (discovery, pairing, the
// uploads and the capture job) are joined to it:
//   peerPlatformOverrides  the platform services of the container:
//                          PlatformFactory::containerOverrides()
//   buildServerHooks       addDiscoveryServerHooks(container, hooks) (nearby list and
//                          DNS-SD); hooks.pair = pairRouteHandler(); addUploadHooks(hooks,
//                          receiver) ("pre-upload", "upload", "cancel", the receive
//                          session's close); hooks.captureJobs, the capture job runner
//                          on the platform's capture service (buildServerHooksWith:
//                          on the one given)
//   startPeerServices      startDiscovery(container): what runs for the whole life of the
//                          application; called once the container exists, before the
//                          server starts
//   discoveryOperations    the nearby list's announceExit, the scan facade's quickScan and
//                          smartScan({.light = true})
//   announceThisDevice     one announcement of this device now (a changed description),
//                          unless multicast is off or this device is hidden
//   pairingAnswer          respondToPairRequest(container, approved)
//   savedFavoriteLookup    savedDeviceByFingerprint on the saved list
//   lookAlikeLookup        lookAlikeSavedDevice on the saved list
//   favoriteRestorer       puts back an earlier saved entry (UpdateFavoriteDeviceAction),
//                          or forgets the fingerprint (RemoveFavoriteAction)
struct DiscoveryOperations
{
    // Quitting, the "sleep" and the "terminate_app" power events.
    AsyncAction announceExit;
    // The "woke_up" power event and a confirmed server restart.
    AsyncAction quickScan;
    // The last of the start-up tasks: smartScan with `light`.
    AsyncAction lightSmartScan;
};

QList<Override> peerPlatformOverrides();
ServerHooks buildServerHooks(Container &container);
ServerHooks buildServerHooksWith(Container &container, std::shared_ptr<CaptureService> captureService);
void startPeerServices(Container &container);
DiscoveryOperations discoveryOperations(Container &container);
std::function<void()> announceThisDevice(Container &container);
std::function<bool(bool approved)> pairingAnswer(Container &container);
std::function<std::optional<FavoriteDevice>(QString)> savedFavoriteLookup(Container &container);
std::function<std::optional<FavoriteDevice>(QString, QString)> lookAlikeLookup(Container &container);
std::function<QCoro::Task<void>(QString, std::optional<FavoriteDevice>)>
favoriteRestorer(Container &container);

// Runs an operation that may be missing; a missing one does nothing.
QCoro::Task<void> runIfGiven(const AsyncAction &operation);

} // namespace Glintpane
