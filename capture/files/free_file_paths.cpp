#include "capture/files/free_file_paths.h"

#include "capture/files/file_names.h"
#include "capture/files/file_system_error.h"
#include "capture/files/path_occupied.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>

namespace {

constexpr int MaxCandidates = 10000;

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw FileSystemError(QStringLiteral("Could not create folder"), folder);
}

// Creates each sub-folder in turn. A component that is a symbolic link is refused
// rather than followed: it could lead anywhere on the disk.
QString makeSubFolders(const QString &destination, const QStringList &subFolders)
{
    makeFolder(destination);
    QString folder = destination;
    for (const QString &segment : subFolders) {
        folder = joinPath(folder, segment);
        if (QFileInfo(folder).isSymLink())
            throw FileSystemError(QStringLiteral("Folder is a symbolic link"), folder);
        QDir().mkdir(folder);
        const QFileInfo created(folder);
        if (created.isSymLink() || !created.isDir())
            throw FileSystemError(QStringLiteral("Could not create folder"), folder);
    }
    return folder;
}

// Walks the candidates; `claim` answers whether a path that is not taken could be had.
QString firstFreePath(const QString &folder, const QString &fileName, const QSet<QString> &taken,
                      const std::function<bool(const QString &)> &claim)
{
    for (int n = 1; n <= MaxCandidates; ++n) {
        const QString path = joinPath(folder, n == 1 ? fileName : numberedName(fileName, n));
        if (!taken.contains(path) && claim(path))
            return path;
    }
    throw FileSystemError(
        QStringLiteral("Could not find an available file name after %1 attempts").arg(MaxCandidates),
        joinPath(folder, fileName));
}

bool createExclusively(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    if (isPathOccupied(path))
        return false;
    throw FileSystemError(QStringLiteral("Could not create file: ") + file.errorString(), path);
}

} // namespace

QString uniqueFilePath(const QString &folder, const QString &fileName, const QSet<QString> &taken)
{
    makeFolder(folder);
    return firstFreePath(folder, fileName, taken, createExclusively);
}

QString reserveDestinationPath(const QString &peerFileName, const QString &destinationFolder,
                               const QSet<QString> &reserved)
{
    QStringList segments = safeRelativePath(peerFileName).split(QLatin1Char('/'));
    const QString fileName = segments.takeLast();
    const QString folder = makeSubFolders(destinationFolder, segments);
    return firstFreePath(folder, fileName, reserved,
                         [](const QString &path) { return !isPathOccupied(path); });
}
