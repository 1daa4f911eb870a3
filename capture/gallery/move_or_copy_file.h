#pragma once

#include <QString>

namespace Glintpane {

// Places a local file at a new path of the caller's (a temporary one: a copy cut short
// lies there, never under a Gallery name): renamed when `move` is set and the rename
// works, else copied, leaving the source in place. Throws FileSystemError; the caller
// removes what is left at the destination.
void moveOrCopyFile(const QString &source, const QString &destination, bool move);

} // namespace Glintpane
