#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace Glintpane {

// Finding a free name for a new file. A name is free when nothing at all lies at its
// path (no file, folder or symbolic link, dangling or not) and the path is not in the
// caller's set of taken paths. Callers put into that set every path that is promised
// elsewhere: the files of the same receive session and the files that gallery items
// name (galleryItemPaths), whose file may be gone while the item still exists.
// Taken paths are compared as exact strings, built like the paths returned here.

// The first free path among the name itself, then numberedName(name, 2), 3 ... up to
// 10000 candidates, in the folder (created with its parents when missing). The file
// is created, empty, before the path is returned, and created exclusively, so two
// callers never get the same path, even in the same instant; the caller writes over it
// and deletes it when it gives up. `fileName` is a single plain segment (generated
// names, base names of local files); it is not sanitised here.
// Throws FileSystemError when the folder or the file cannot be created or when no
// candidate is free ("Could not find an available file name after 10000 attempts").
QString uniqueFilePath(const QString &folder, const QString &fileName, const QSet<QString> &taken = {});

// The first free path as uniqueFilePath finds it, with nothing created there: for a
// name that is only promised until its whole file is moved in (moveToFreePath).
QString freeFilePath(const QString &folder, const QString &fileName, const QSet<QString> &taken = {});

// Moves the whole file at `temporary` to the first free path for `fileName` in the
// folder (created when missing) and gives that path. The move never replaces anything
// that lies at a candidate, also when it appears meanwhile: that candidate is passed
// over. Throws FileSystemError as uniqueFilePath does, or when the file cannot be moved
// (the temporary file then stays for the caller to delete).
QString moveToFreePath(const QString &temporary, const QString &folder, const QString &fileName,
                       const QSet<QString> &taken = {});

// moveToFreePath for a batch of files into one folder: a name asked for again goes on
// from the number after the one it got last time, so a batch of many files of one name
// tries each candidate once, not once for every file before it. The same rules and
// errors as moveToFreePath; used from one thread at a time.
class FreeFilePaths
{
public:
    FreeFilePaths(QString folder, QSet<QString> taken);

    QString moveInto(const QString &temporary, const QString &fileName);

private:
    QString m_folder;
    QSet<QString> m_taken;
    QHash<QString, int> m_next;
    bool m_folderMade = false;
};

// The path for a peer's file name below the destination folder: the name is made a
// safe relative path, its folders are created (never through a symbolic link, so the
// file cannot end up outside the destination), and its file name numbered as in
// uniqueFilePath. Nothing is created at the returned path: the finished upload is
// moved there by moveIntoPlace, which never replaces a file that appeared meanwhile.
// Throws FileSystemError as uniqueFilePath does.
QString reserveDestinationPath(const QString &peerFileName, const QString &destinationFolder,
                               const QSet<QString> &reserved);

} // namespace Glintpane
