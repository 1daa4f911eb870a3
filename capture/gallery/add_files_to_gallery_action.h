#pragma once

#include "core/records/gallery_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class GalleryNotifier;

// Imports local files (dropped, or shared by other applications) into `folder`, the
// Gallery folder: each file gets a free name there (never one that a gallery item
// owns), is moved or copied, and becomes a new item; the new items go in front of the
// list in the order of the paths, all with the time of the import. A path that cannot
// be named, moved or copied is skipped without a message. Writes nothing when no file
// was imported.
struct AddFilesToGalleryAction
{
    QString folder;
    QStringList paths;
    bool move = false;

    QList<GalleryItem> reduce(GalleryNotifier &gallery) const;
};

// The name an imported file gets: its base name, except for the temporary files of the
// platform's image picker (their names begin with `pickerPrefix`), which are named
// IMG_ with the local time and their own extension in lower case.
QString importedFileName(const QString &path, const QString &pickerPrefix, const QDateTime &localTime);
