#pragma once

#include <QDateTime>
#include <QString>

namespace Glintpane {

class Container;

// Creates the file for a screenshot taken at `time` in the Gallery folder and gives its
// path: Screenshot_date_time.png, or that name with "-2", "-3" ... when a file lies
// there or a gallery item owns the name (also one whose file is gone). The file is
// created exclusively, so two captures in the same second get two files; the capture
// writes over it, and deletes it when the capture fails. Throws FileSystemError.
QString reserveCaptureFile(Container &container, const QDateTime &time);

} // namespace Glintpane
