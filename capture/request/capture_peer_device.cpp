#include "capture/request/capture_peer_device.h"

#include "capture/request/send_capture_request.h"
#include "core/settings/settings_provider.h"
#include "core/state/container.h"
#include "net/favorites/favorites_provider.h"
#include "net/favorites/update_favorite_device_action.h"
#include "net/pairing/pairing_candidate.h"

QCoro::Task<void> capturePeerDevice(Container &container, Device device, std::optional<qint64> monitor)
{
    const std::optional<FavoriteDevice> saved =
        savedDeviceByFingerprint(container.read(favoritesProvider), device.fingerprint);
    co_await sendCaptureRequest(container, container.read(settingsProvider).captureMode, saved, monitor,
                                device);
    if (saved && saved->monitor != monitor) {
        co_await storeDeviceMonitor(container, *saved, monitor);
    }
}

QCoro::Task<void> storeDeviceMonitor(Container &container, FavoriteDevice saved,
                                     std::optional<qint64> monitor)
{
    co_await container.dispatch(favoritesProvider,
                                UpdateFavoriteDeviceAction{saved.copyWith({.monitor = monitor})});
}
