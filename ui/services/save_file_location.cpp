#include "ui/services/save_file_location.h"

#include <QDir>

namespace Glintpane {

namespace {

QString saveFolder(QStandardPaths::StandardLocation kind)
{
    const QString folder = QStandardPaths::writableLocation(kind);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

} // namespace

QUrl saveFolderUrl(QStandardPaths::StandardLocation kind)
{
    return QUrl::fromLocalFile(saveFolder(kind));
}

QUrl suggestedSaveUrl(QStandardPaths::StandardLocation kind, const QString &fileName)
{
    return QUrl::fromLocalFile(QDir(saveFolder(kind)).filePath(fileName));
}

} // namespace Glintpane
