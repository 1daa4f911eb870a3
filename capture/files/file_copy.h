#pragma once

#include <QFile>
#include <QString>

namespace Glintpane {

// Copies the bytes of the file at `source` into `destination`, which the caller has
// opened for writing (and removes when the copy fails). Throws FileSystemError.
void copyFileContents(const QString &source, QFile &destination);

} // namespace Glintpane
