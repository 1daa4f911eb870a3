#pragma once

#include "core/records/file_type.h"

#include <QString>

namespace Glintpane {

// The text after the last "." of a name or path, lower-cased; "" when there is no ".".
// Folders are not looked at separately: "C:\my.folder\file" gives "folder\file".
QString fileExtension(const QString &nameOrPath);

// The kind of a file by its extension; anything unknown, no extension included, is other.
FileType fileTypeOf(const QString &nameOrPath);

} // namespace Glintpane
