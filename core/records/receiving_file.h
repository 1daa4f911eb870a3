#pragma once

#include "core/records/file_dto.h"
#include "core/records/file_status.h"
#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// One file of the receive session. `token` admits one upload: it is null for a file
// that was not accepted and cleared when its upload begins.
struct ReceivingFile
{
    FileDto file{};
    FileStatus status = FileStatus::queue;
    std::optional<QString> token{};
    std::optional<QString> desiredName{};
    std::optional<QString> path{};
    std::optional<QString> errorMessage{};

    struct Changes
    {
        std::optional<FileDto> file{};
        std::optional<FileStatus> status{};
        NullableArg<QString> token{};
        NullableArg<QString> desiredName{};
        NullableArg<QString> path{};
        NullableArg<QString> errorMessage{};
    };

    RECORD(ReceivingFile)
    static const auto &fields()
    {
        static const auto table =
            std::tuple{RECORD_FIELD(file),        RECORD_FIELD(status), RECORD_FIELD(token),
                       RECORD_FIELD(desiredName), RECORD_FIELD(path),   RECORD_FIELD(errorMessage)};
        return table;
    }
};

} // namespace Glintpane
