#pragma once

#include "core/records/file_type.h"

#include <QString>

namespace Glintpane {

// The MIME type that a file name's extension stands for (the text after the last ".",
// lower-cased; a name without "." is looked up as a whole), or nothing when the table
// does not know it. Our own table, so that every peer sends the same types.
std::optional<QString> mimeTypeOfFileName(const QString &fileName);

// The kind of a file from its MIME type, case-sensitively: image/, video/, audio/,
// application/pdf, text/, the Android package type, else other.
FileType fileTypeOfMimeType(const QString &mimeType);

} // namespace Glintpane
