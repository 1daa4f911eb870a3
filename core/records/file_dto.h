#pragma once

#include "core/records/file_type.h"
#include "core/records/json_codec.h"
#include "core/records/record.h"

#include <QString>

namespace Glintpane {

// The wire form of a file offered in "pre-upload". Its JSON form is its own
// (FileDtoMapper): `fileType` travels as a MIME type and null fields are left out.
// Two FileDto values are equal when they agree on everything but `timestamp`,
// `fingerprint` and `alias`.
struct FileDto
{
    QString id{};
    QString fileName{};
    qint64 size = 0;
    FileType fileType = FileType::other;
    std::optional<QString> hash{};
    std::optional<QString> preview{};
    std::optional<qint64> timestamp{}; // milliseconds since the epoch
    std::optional<QString> fingerprint{};
    std::optional<QString> alias{};

    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> fileName{};
        std::optional<qint64> size{};
        std::optional<FileType> fileType{};
        NullableArg<QString> hash{};
        NullableArg<QString> preview{};
        NullableArg<qint64> timestamp{};
        NullableArg<QString> fingerprint{};
        NullableArg<QString> alias{};
    };

    RECORD(FileDto)
    static const auto &fields()
    {
        static const auto table = std::tuple{RECORD_FIELD(id),
                                             RECORD_FIELD(fileName),
                                             RECORD_FIELD(size),
                                             RECORD_FIELD(fileType),
                                             RECORD_FIELD(hash),
                                             RECORD_FIELD(preview),
                                             RECORD_FIELD(timestamp).notCompared(),
                                             RECORD_FIELD(fingerprint).notCompared(),
                                             RECORD_FIELD(alias).notCompared()};
        return table;
    }
};

// Wherever a FileDto is encoded or decoded, nested or not, its own mapping applies.
template <> inline constexpr bool hasOwnJsonForm<FileDto> = true;
template <> struct JsonCodec<FileDto>
{
    static QJsonValue encode(const FileDto &file);
    static FileDto decode(const QJsonValue &json);
};

} // namespace Glintpane
