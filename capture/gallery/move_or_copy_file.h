#pragma once

#include <QString>

namespace Glintpane {

// Places a local file at the destination that uniqueFilePath reserved (its empty file
// is replaced): renamed when `move` is set and the rename works, else copied, leaving
// the source in place. Throws FileSystemError; the caller removes the reservation.
void moveOrCopyFile(const QString &source, const QString &destination, bool move);

} // namespace Glintpane
