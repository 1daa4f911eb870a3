#pragma once

#include "core/records/file_dto.h"
#include "core/records/file_status.h"
#include "core/records/record.h"

#include <QByteArray>
#include <QString>

namespace Glintpane {

// One file of a send session: read from `path`, or from `bytes` when there is none.
// The text form gives thumbnail and bytes as their length.
struct SendingFile
{
    FileDto file{};
    FileStatus status = FileStatus::queue;
    std::optional<QString> token{};
    std::optional<QByteArray> thumbnail{};
    std::optional<QString> path{};
    std::optional<QByteArray> bytes{};
    std::optional<QString> errorMessage{};

    struct Changes
    {
        std::optional<FileDto> file{};
        std::optional<FileStatus> status{};
        NullableArg<QString> token{};
        NullableArg<QByteArray> thumbnail{};
        NullableArg<QString> path{};
        NullableArg<QByteArray> bytes{};
        NullableArg<QString> errorMessage{};
    };

    RECORD(SendingFile)
    static const auto &fields()
    {
        static const auto table = std::tuple{
            RECORD_FIELD(file), RECORD_FIELD(status), RECORD_FIELD(token),       RECORD_FIELD(thumbnail),
            RECORD_FIELD(path), RECORD_FIELD(bytes),  RECORD_FIELD(errorMessage)};
        return table;
    }
};

} // namespace Glintpane
