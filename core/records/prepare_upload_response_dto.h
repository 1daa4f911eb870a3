#pragma once

#include "core/records/record.h"

#include <QMap>
#include <QString>

namespace Glintpane {

// The reply of "pre-upload": the receiver's session id and the upload token of each
// accepted file, keyed by file id.
struct PrepareUploadResponseDto
{
    QString sessionId{};
    QMap<QString, QString> files{};

    struct Changes
    {
        std::optional<QString> sessionId{};
        std::optional<QMap<QString, QString>> files{};
    };

    RECORD(PrepareUploadResponseDto)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(sessionId), RECORD_FIELD(files)};
        return table;
    }
};

} // namespace Glintpane
