#pragma once

#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// The body of "capture". `captureMode` 0 is a screen (`monitor`), 1 a window; a null
// `includeCursor` leaves the choice to the captured computer's own setting.
struct CaptureDto
{
    QString pairId{};
    QString captureId{};
    qint64 captureMode = 0;
    std::optional<qint64> monitor{};
    std::optional<bool> includeCursor{};

    struct Changes
    {
        std::optional<QString> pairId{};
        std::optional<QString> captureId{};
        std::optional<qint64> captureMode{};
        NullableArg<qint64> monitor{};
        NullableArg<bool> includeCursor{};
    };

    RECORD(CaptureDto)
    static const auto &fields()
    {
        static const auto table =
            std::tuple{RECORD_FIELD(pairId), RECORD_FIELD(captureId), RECORD_FIELD(captureMode),
                       RECORD_FIELD(monitor), RECORD_FIELD(includeCursor)};
        return table;
    }
};

} // namespace Glintpane
