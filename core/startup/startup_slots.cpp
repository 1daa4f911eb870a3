#include "core/startup/startup_slots.h"

#include "core/startup/monitor_count_notifier.h"

#include <QCoreApplication>

#include <stdexcept>

namespace Glintpane {

const ValueSlot<DeviceInfo> deviceRawInfoProvider{
    "deviceRawInfoProvider", ValueSlot<DeviceInfo>::requireOverride("deviceRawInfoProvider not initialized")};

const ViewSlot<DeviceInfo> deviceInfoProvider{
    "deviceInfoProvider", [](ViewScope &scope) {
        DeviceInfo info = scope.watch(deviceRawInfoProvider).copyWith({.deviceType = platformDeviceType()});
        info.monitorCount = scope.watch(monitorCountProvider);
        return info;
    }};

const ValueSlot<std::optional<DynamicColors>> dynamicColorsProvider{
    "dynamicColorsProvider", ValueSlot<std::optional<DynamicColors>>::requireOverride("not initialized")};

const ValueSlot<QStringList> appArgumentsProvider{"appArgumentsProvider",
                                                  [](Container &) { return QStringList(); }};

const FutureSlot<QString> appVersionProvider{
    "appVersionProvider", [](Container &) -> QCoro::Task<QString> {
        const QString version = QCoreApplication::applicationVersion();
        if (version.isEmpty())
            throw std::runtime_error("The application version is unknown");
        co_return version;
    }};

} // namespace Glintpane
