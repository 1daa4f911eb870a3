#include "net/scan/quick_scan_unless_scanning_action.h"

#include "core/state/container.h"
#include "net/nearby/nearby_devices_provider.h"
#include "net/scan/scan_facade_provider.h"

QCoro::Task<void> QuickScanUnlessScanningAction::reduce(Container &container)
{
    if (container.read(nearbyDevicesProvider).scanningNow)
        co_return;
    const std::shared_ptr<ScanFacade> facade = container.read(scanFacadeProvider);
    co_await facade->quickScan();
}
