#pragma once

#include "core/records/file_type.h"
#include "core/records/record.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Glintpane {

// A local file that is to be sent: on disk (`path`) or in memory (`bytes`). The text
// form gives thumbnail and bytes as their length and leaves out the last three fields.
struct CrossFile
{
    QString name{};
    FileType fileType = FileType::other;
    qint64 size = 0;
    std::optional<QByteArray> thumbnail{};
    std::optional<QString> path{};
    std::optional<QByteArray> bytes{};
    std::optional<QDateTime> timestamp{};
    std::optional<QString> fingerprint{};
    std::optional<QString> alias{};

    struct Changes
    {
        std::optional<QString> name{};
        std::optional<FileType> fileType{};
        std::optional<qint64> size{};
        NullableArg<QByteArray> thumbnail{};
        NullableArg<QString> path{};
        NullableArg<QByteArray> bytes{};
        NullableArg<QDateTime> timestamp{};
        NullableArg<QString> fingerprint{};
        NullableArg<QString> alias{};
    };

    RECORD(CrossFile)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(name),
                                             RECORD_FIELD(fileType),
                                             RECORD_FIELD(size),
                                             RECORD_FIELD(thumbnail),
                                             RECORD_FIELD(path),
                                             RECORD_FIELD(bytes),
                                             RECORD_FIELD(timestamp).hiddenInText(),
                                             RECORD_FIELD(fingerprint).hiddenInText(),
                                             RECORD_FIELD(alias).hiddenInText()};
        return table;
    }
};

} // namespace Glintpane
