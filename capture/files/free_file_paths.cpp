#include "capture/files/free_file_paths.h"

#include "capture/files/file_errors.h"
#include "capture/files/file_names.h"
#include "capture/files/move_into_place.h"
#include "capture/files/path_occupied.h"
#include "core/persistence/file_writes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>

namespace Glintpane {

namespace {

constexpr int MaxCandidates = 10000;
// The longest file name (one segment, in bytes) that the file systems take.
constexpr qsizetype MaxNameBytes = 255;

[[noreturn]] void throwFolderFailure(const QString &message, const QString &folder)
{
    const bool outOfSpace = lastFailureWasOutOfSpace();
    throw FileSystemError(outOfSpace ? QStringLiteral("Not enough space") : message, folder, outOfSpace);
}

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throwFolderFailure(QStringLiteral("Could not create folder"), folder);
}

// Creates each sub-folder in turn. A component that is a symbolic link, or anything
// but a folder, is refused rather than followed or replaced: a link could lead
// anywhere on the disk. The messages name the sub-folders, never the folder above them.
QString makeSubFolders(const QString &destination, const QStringList &subFolders)
{
    makeFolder(destination);
    QString folder = destination;
    QStringList below;
    for (const QString &segment : subFolders) {
        folder = joinPath(folder, segment);
        below.append(segment);
        const QString shown = below.join(QLatin1Char('/'));
        if (QFile::encodeName(segment).size() > MaxNameBytes)
            throw FileSystemError(QStringLiteral("Folder name too long: ") + shown, folder);
        if (QFileInfo(folder).isSymLink())
            throw FileSystemError(QStringLiteral("Folder is a symbolic link: ") + shown, folder);
        if (!QDir().mkdir(folder) && !QFileInfo(folder).exists())
            throwFolderFailure(QStringLiteral("Could not create folder: ") + shown, folder);
        const QFileInfo created(folder);
        if (created.isSymLink())
            throw FileSystemError(QStringLiteral("Folder is a symbolic link: ") + shown, folder);
        if (!created.isDir())
            throw FileSystemError(QStringLiteral("Not a folder: ") + shown, folder);
    }
    return folder;
}

// Walks the candidates; `claim` answers whether a path that is not taken could be had.
// A name is judged by its own length, as it will lie on the disk.
QString firstFreePath(const QString &folder, const QString &fileName, const QSet<QString> &taken,
                      const std::function<bool(const QString &)> &claim, int *next = nullptr)
{
    for (int n = next ? *next : 1; n <= MaxCandidates; ++n) {
        const QString candidate = n == 1 ? fileName : numberedName(fileName, n);
        if (QFile::encodeName(candidate).size() > MaxNameBytes)
            throw FileSystemError(QStringLiteral("File name too long: ") + candidate,
                                  joinPath(folder, candidate));
        const QString path = joinPath(folder, candidate);
        if (!taken.contains(path) && claim(path)) {
            if (next)
                *next = n + 1;
            return path;
        }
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
    const FileFailure failure = lastFileFailure(file);
    if (isPathOccupied(path))
        return false;
    throw FileSystemError(failure.outOfSpace ? QStringLiteral("Not enough space")
                                             : QStringLiteral("Could not create file: ") + failure.reason,
                          path, failure.outOfSpace);
}

// Moves the file to the path unless something lies there; a move that had to copy and
// then found the path taken leaves nothing behind at it.
bool moveUnlessTaken(const QString &temporary, const QString &path)
{
    try {
        moveIntoPlace(path, temporary);
        return true;
    } catch (const UploadError &) {
        return false;
    }
}

} // namespace

QString freeFilePath(const QString &folder, const QString &fileName, const QSet<QString> &taken)
{
    makeFolder(folder);
    return firstFreePath(folder, fileName, taken, [](const QString &path) { return !isPathOccupied(path); });
}

QString moveToFreePath(const QString &temporary, const QString &folder, const QString &fileName,
                       const QSet<QString> &taken)
{
    return FreeFilePaths(folder, taken).moveInto(temporary, fileName);
}

QString uniqueFilePath(const QString &folder, const QString &fileName, const QSet<QString> &taken)
{
    makeFolder(folder);
    return firstFreePath(folder, fileName, taken, createExclusively);
}

FreeFilePaths::FreeFilePaths(QString folder, QSet<QString> taken)
    : m_folder(std::move(folder)), m_taken(std::move(taken))
{
}

QString FreeFilePaths::moveInto(const QString &temporary, const QString &fileName)
{
    if (!m_folderMade) {
        makeFolder(m_folder);
        m_folderMade = true;
    }
    int &next = m_next[fileName];
    next = std::max(next, 1);
    return firstFreePath(
        m_folder, fileName, m_taken,
        [&temporary](const QString &path) { return moveUnlessTaken(temporary, path); }, &next);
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

} // namespace Glintpane
