#pragma once

#include "core/records/file_dto.h"
#include "core/records/record.h"

#include <QMap>
#include <QString>

namespace Glintpane {

// The body of "pre-upload": the files offered, keyed by their file id.
struct PrepareUploadRequestDto
{
    QString pairId{};
    QMap<QString, FileDto> files{};

    struct Changes
    {
        std::optional<QString> pairId{};
        std::optional<QMap<QString, FileDto>> files{};
    };

    RECORD(PrepareUploadRequestDto)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(pairId), RECORD_FIELD(files)};
        return table;
    }
};

} // namespace Glintpane
