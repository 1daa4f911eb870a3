#include "capture/files/move_into_place.h"

#include "capture/files/file_copy.h"
#include "capture/files/file_errors.h"
#include "capture/files/path_occupied.h"
#include "capture/files/rename_no_replace.h"

#include <QFile>
#include <QFileInfo>

namespace Glintpane {

namespace {

// The message reaches the sending peer: it names the file, not the folder it is in.
[[noreturn]] void throwDestinationExists(const QString &destinationPath)
{
    throw UploadError(QStringLiteral("WRITE_FAILED"),
                      QStringLiteral("Destination already exists: ") + QFileInfo(destinationPath).fileName());
}

void copyIntoPlace(const QString &destinationPath, const QString &temporaryPath)
{
    QFile destination(destinationPath);
    if (!destination.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (isPathOccupied(destinationPath))
            throwDestinationExists(destinationPath);
        throw FileSystemError(QStringLiteral("Could not create file: ") + destination.errorString(),
                              destinationPath);
    }
    try {
        copyFileContents(temporaryPath, destination);
    } catch (...) {
        destination.remove();
        throw;
    }
    destination.close();
    deleteFileIfExists(temporaryPath);
}

} // namespace

void moveIntoPlace(const QString &destinationPath, const QString &temporaryPath)
{
    if (isPathOccupied(destinationPath))
        throwDestinationExists(destinationPath);
    const RenameOutcome outcome = renameNoReplace(temporaryPath, destinationPath);
    switch (outcome.result) {
    case RenameOutcome::Renamed:
        return;
    case RenameOutcome::DestinationExists:
        throwDestinationExists(destinationPath);
    case RenameOutcome::Failed:
        copyIntoPlace(destinationPath, temporaryPath);
        return;
    }
}

void deleteFileIfExists(const QString &path)
{
    QFile::remove(path);
}

} // namespace Glintpane
