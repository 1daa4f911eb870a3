#include "capture/request/capture_peer_device.h"

#include "capture/request/send_capture_request.h"
#include "core/state/container.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/pairing/pairing_candidate.h"

#include <stdexcept>

namespace Glintpane {

QCoro::Task<void> capturePeerDevice(Container &container, CaptureTarget target)
{
    if (!target.device)
        throw std::invalid_argument("A peer capture names its device");
    const QString fingerprint = target.device->fingerprint;
    const std::optional<qint64> monitor = target.monitor;
    const std::optional<FavoriteDevice> saved =
        savedDeviceByFingerprint(container.read(favoritesProvider), fingerprint);
    auto request = sendCaptureRequest(container, saved, std::move(target));
    co_await std::move(request);
    // The entry may have changed while the request ran (a pairing, a new address): only
    // its monitor is ours to change, so it is read again.
    const std::optional<FavoriteDevice> current =
        savedDeviceByFingerprint(container.read(favoritesProvider), fingerprint);
    if (current && current->monitor != monitor) {
        auto store = storeDeviceMonitor(container, *current, monitor);
        co_await std::move(store);
    }
}

QCoro::Task<void> storeDeviceMonitor(Container &container, FavoriteDevice saved,
                                     std::optional<qint64> monitor)
{
    ChangeFavoriteDeviceAction update{saved, saved.copyWith({.monitor = monitor})};
    co_await container.dispatch(favoritesProvider, std::move(update));
}

} // namespace Glintpane
