#pragma once

#include "core/records/gallery_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace Glintpane {

class Container;

// Imports local files (dropped, or shared by other applications) into `folder`, the
// Gallery folder: each file is moved or copied beside the folder, moved in whole under
// a free name (never one that a gallery item owns) and listed as soon as it is in (the
// files that come in while the list is written are listed together next), so that an
// import cut short keeps its files listed; one moved in but not yet listed when the
// process died is found at the next start. The new items go in front of the list in
// the order of the paths, all with the time of the import. A path that cannot be
// named, moved or copied is skipped without a message. Writes nothing when no file was
// imported. Files are moved or copied on a worker thread, and the Gallery's other
// actions run meanwhile (a received capture is stored while a large import copies):
// only the adding of the new items takes turns on the Gallery slot. When items cannot
// be stored their files are removed and the import stops with the error. Dispatched
// with dispatchGlobal.
struct AddFilesToGalleryAction
{
    QString folder;
    QStringList paths;
    bool move = false;
    // When given, receives the items really added (fewer than the paths when some
    // failed), for the caller to count.
    std::shared_ptr<QList<GalleryItem>> added{};

    QCoro::Task<void> reduce(Container &container) const;
};

// The name an imported file gets: its base name, except for the temporary files of the
// platform's image picker (their names begin with `pickerPrefix`), which are named
// IMG_ with the local time and their own extension in lower case.
QString importedFileName(const QString &path, const QString &pickerPrefix, const QDateTime &localTime);

} // namespace Glintpane
