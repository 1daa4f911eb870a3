#include "ui/pages/capture/capture_page_provider.h"

#include "capture/request/capture_peer_device.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/nearby_devices_notifier.h"

namespace Glintpane {

namespace {

// Only these two settings reach the list: a change of any other one stops here.
const ViewSlot<CaptureListFilter> captureListFilterProvider{
    "captureListFilterProvider", [](ViewScope &scope) {
        const SettingsState settings = scope.watch(settingsProvider);
        return CaptureListFilter{.hideUnpaired = settings.hideUnpaired,
                                 .hideDeviceTypes = settings.hideDeviceTypes};
    }};

} // namespace

const ViewSlot<CaptureDeviceLists> capturePageProvider{
    "capturePageProvider", [](ViewScope &scope) {
        const NearbyDevicesState nearby = scope.watch(nearbyDevicesProvider);
        const QList<FavoriteDevice> saved = scope.watch(favoritesProvider);
        const CaptureListFilter filter = scope.watch(captureListFilterProvider);
        CaptureDeviceLists model =
            classifyCaptureDevices(nearby.devices.values(), saved, nearby.scanningNow, filter);
        Container *container = &scope.container();
        model.captureDevice = [container](CaptureTarget target) {
            return capturePeerDevice(*container, std::move(target));
        };
        model.storeMonitor = [container](FavoriteDevice entry, qint64 monitor) {
            return storeDeviceMonitor(*container, std::move(entry), monitor);
        };
        return model;
    }};

const ViewSlot<CapturePageSettings> capturePageSettingsProvider{
    "capturePageSettingsProvider", [](ViewScope &scope) {
        const SettingsState settings = scope.watch(settingsProvider);
        return CapturePageSettings{.deviceName = settings.deviceName,
                                   .includeCursor = settings.includeCursor,
                                   .previewCaptures = settings.previewCaptures};
    }};

} // namespace Glintpane
