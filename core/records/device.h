#pragma once

#include "core/records/device_type.h"
#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// A peer as seen on the network; the nearby-devices list keys it by `ip` and knows it
// by `fingerprint`.
struct Device
{
    QString ip{};
    qint64 port = 0;
    QString fingerprint{};
    QString alias{};
    std::optional<QString> deviceModel{};
    DeviceType deviceType = DeviceType::unknown;
    std::optional<qint64> monitorCount{};

    struct Changes
    {
        std::optional<QString> ip{};
        std::optional<qint64> port{};
        std::optional<QString> fingerprint{};
        std::optional<QString> alias{};
        NullableArg<QString> deviceModel{};
        std::optional<DeviceType> deviceType{};
        NullableArg<qint64> monitorCount{};
    };

    RECORD(Device)
    static const auto &fields()
    {
        static const auto table =
            std::tuple{RECORD_FIELD(ip),          RECORD_FIELD(port),        RECORD_FIELD(fingerprint),
                       RECORD_FIELD(alias),       RECORD_FIELD(deviceModel), RECORD_FIELD(deviceType),
                       RECORD_FIELD(monitorCount)};
        return table;
    }
};

} // namespace Glintpane
