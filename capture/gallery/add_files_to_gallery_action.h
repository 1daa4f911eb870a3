#pragma once

#include "core/records/gallery_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

class GalleryNotifier;

// Imports local files (dropped, or shared by other applications) into `folder`, the
// Gallery folder: each file gets a free name there (never one that a gallery item
// owns), is moved or copied, and becomes a new item; the new items go in front of the
// list in the order of the paths, all with the time of the import. A path that cannot
// be named, moved or copied is skipped without a message. Writes nothing when no file
// was imported. The files are moved or copied on a worker thread, so a large import
// never stalls the event loop; the list is read again after the copies.
struct AddFilesToGalleryAction
{
    QString folder;
    QStringList paths;
    bool move = false;
    // When given, receives the items really added (fewer than the paths when some
    // failed), for the caller to count.
    std::shared_ptr<QList<GalleryItem>> added{};

    QCoro::Task<QList<GalleryItem>> reduce(GalleryNotifier &gallery) const;
};

// The name an imported file gets: its base name, except for the temporary files of the
// platform's image picker (their names begin with `pickerPrefix`), which are named
// IMG_ with the local time and their own extension in lower case.
QString importedFileName(const QString &path, const QString &pickerPrefix, const QDateTime &localTime);
