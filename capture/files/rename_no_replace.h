#pragma once

#include <QString>

namespace Glintpane {

// Renaming that never replaces what lies at the destination: the check and the rename
// are one step of the file system, so a file that appears at the destination in the
// meantime is never lost.
struct RenameOutcome
{
    enum Result { Renamed, DestinationExists, Failed };
    Result result = Failed;
    QString error{}; // the system's reason when it failed
};

RenameOutcome renameNoReplace(const QString &from, const QString &to);

} // namespace Glintpane
