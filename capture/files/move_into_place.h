#pragma once

#include <QString>

namespace Glintpane {

// Moves a finished upload from its temporary path to its destination. Nothing that
// lies at the destination is ever replaced, also when it appears while the move runs:
// that fails with UploadError "WRITE_FAILED" "Destination already exists: " + the file name,
// and the temporary file stays for the caller to delete. Where the file cannot be
// renamed it is copied, and the temporary file deleted. Throws FileSystemError when
// the copy fails too (a partial copy is removed).
void moveIntoPlace(const QString &destinationPath, const QString &temporaryPath);

// Deletes the file when there is one; never fails.
void deleteFileIfExists(const QString &path);

} // namespace Glintpane
