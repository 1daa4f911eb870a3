#pragma once

#include <QStandardPaths>
#include <QUrl>

namespace Glintpane {

// Where a save dialog starts: the user's folder of that kind when it exists, else the
// home folder.
QUrl saveFolderUrl(QStandardPaths::StandardLocation kind);
// The file of that name in the folder a save dialog starts in.
QUrl suggestedSaveUrl(QStandardPaths::StandardLocation kind, const QString &fileName);

} // namespace Glintpane
