#pragma once

#include "core/records/file_dto.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace Glintpane {

// The JSON form of FileDto, which differs from the generated one: "fileType" carries
// the MIME type of the file name, null fields are left out, and decoding takes only
// values of the right JSON type. A "fileType" without "/" is read as a FileType name.
class FileDtoMapper
{
public:
    static QJsonObject encode(const FileDto &file);
    // Throws MappingError.
    static FileDto decode(const QJsonValue &json);
};

// The MIME type sent for the file, also as the Content-Type of its upload;
// "application/octet-stream" when its extension is unknown.
QString mimeTypeOf(const FileDto &file);

} // namespace Glintpane
