#pragma once

#include "core/records/device_type.h"
#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// This device's platform description. `monitorCount` is the number of displays on
// desktops and absent on phones and tablets.
struct DeviceInfo
{
    DeviceType deviceType = DeviceType::unknown;
    QString deviceModel{};
    std::optional<qint64> monitorCount{};

    struct Changes
    {
        std::optional<DeviceType> deviceType{};
        std::optional<QString> deviceModel{};
        NullableArg<qint64> monitorCount{};
    };

    RECORD(DeviceInfo)
    static const auto &fields()
    {
        static const auto table =
            std::tuple{RECORD_FIELD(deviceType), RECORD_FIELD(deviceModel), RECORD_FIELD(monitorCount)};
        return table;
    }
};

// The device type that this platform describes itself with.
DeviceType platformDeviceType();

// The description of this device from the number of displays that the window system
// reports (the core has no access to the displays itself).
DeviceInfo readPlatformDeviceInfo(int displayCount);

} // namespace Glintpane
