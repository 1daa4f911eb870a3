#pragma once

#include "core/records/device_type.h"
#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// A device's description of itself: the reply of "info", the body of "hello" both
// ways, and the `info` of a PairDto. `version` is the protocol token.
struct RegisterDto
{
    QString alias{};
    std::optional<QString> deviceModel{};
    std::optional<DeviceType> deviceType{};
    QString fingerprint{};
    std::optional<qint64> port{};
    QString version{};
    std::optional<qint64> monitorCount{};

    struct Changes
    {
        std::optional<QString> alias{};
        NullableArg<QString> deviceModel{};
        NullableArg<DeviceType> deviceType{};
        std::optional<QString> fingerprint{};
        NullableArg<qint64> port{};
        std::optional<QString> version{};
        NullableArg<qint64> monitorCount{};
    };

    RECORD(RegisterDto)
    static const auto &fields()
    {
        static const auto table =
            std::tuple{RECORD_FIELD(alias),       RECORD_FIELD(deviceModel), RECORD_FIELD(deviceType),
                       RECORD_FIELD(fingerprint), RECORD_FIELD(port),        RECORD_FIELD(version),
                       RECORD_FIELD(monitorCount)};
        return table;
    }
};

} // namespace Glintpane
