#pragma once

#include "core/records/record.h"
#include "core/records/register_dto.h"

#include <QString>

namespace Glintpane {

// The request and reply body of "pair": the sender's description and the id that the
// sender gives its own saved entry of the other device.
struct PairDto
{
    RegisterDto info{};
    QString pairId{};

    struct Changes
    {
        std::optional<RegisterDto> info{};
        std::optional<QString> pairId{};
    };

    RECORD(PairDto)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(info), RECORD_FIELD(pairId)};
        return table;
    }
};

} // namespace Glintpane
