#pragma once

#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// The body of "notify": code -1 says that a capture failed, with the capture id as text.
struct NotifyDto
{
    QString pairId{};
    qint64 code = 0;
    std::optional<QString> text{};

    struct Changes
    {
        std::optional<QString> pairId{};
        std::optional<qint64> code{};
        NullableArg<QString> text{};
    };

    RECORD(NotifyDto)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(pairId), RECORD_FIELD(code), RECORD_FIELD(text)};
        return table;
    }
};

} // namespace Glintpane
