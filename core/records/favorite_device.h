#pragma once

#include "core/records/device_type.h"
#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// A saved device, normally a paired one. `id` is this side's id of the pairing,
// `pairId` the one the other side chose (null: not paired). Stored as JSON texts in
// the settings list "devices".
struct FavoriteDevice
{
    QString id{};
    QString fingerprint{};
    QString ip{};
    qint64 port = 0;
    QString alias{};
    DeviceType deviceType = DeviceType::unknown;
    std::optional<QString> deviceModel{};
    std::optional<QString> pairId{};
    bool allowCapture = true;
    bool hideDevice = false;
    std::optional<qint64> monitor{};
    std::optional<QString> editedAlias{};

    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> fingerprint{};
        std::optional<QString> ip{};
        std::optional<qint64> port{};
        std::optional<QString> alias{};
        std::optional<DeviceType> deviceType{};
        NullableArg<QString> deviceModel{};
        NullableArg<QString> pairId{};
        std::optional<bool> allowCapture{};
        std::optional<bool> hideDevice{};
        NullableArg<qint64> monitor{};
        NullableArg<QString> editedAlias{};
    };

    RECORD(FavoriteDevice)
    static const auto &fields()
    {
        // Entries stored before the two flags existed read as allowed and shown.
        static const auto table = std::tuple{RECORD_FIELD(id),
                                             RECORD_FIELD(fingerprint),
                                             RECORD_FIELD(ip),
                                             RECORD_FIELD(port),
                                             RECORD_FIELD(alias),
                                             RECORD_FIELD(deviceType),
                                             RECORD_FIELD(deviceModel),
                                             RECORD_FIELD(pairId),
                                             RECORD_FIELD(allowCapture).orDefault(true),
                                             RECORD_FIELD(hideDevice).orDefault(false),
                                             RECORD_FIELD(monitor),
                                             RECORD_FIELD(editedAlias)};
        return table;
    }
};

} // namespace Glintpane
