#include "capture/gallery/gallery_item_path.h"

#include "capture/files/file_errors.h"
#include "capture/files/file_names.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace Glintpane {

QString galleryItemPath(const QString &galleryFolder, const QString &fileName)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList segments = fileName.split(separators);
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..") ||
            segment.contains(QChar::Null))
            throw FileSystemError(QStringLiteral("Gallery file name leaves the Gallery folder"), fileName);
    }
    return joinPath(galleryFolder, segments.join(QDir::separator()));
}

QString galleryItemPath(const QString &galleryFolder, const GalleryItem &item)
{
    return galleryItemPath(galleryFolder, item.fileName);
}

QSet<QString> galleryItemPaths(const QString &galleryFolder, const QList<GalleryItem> &items)
{
    QSet<QString> paths;
    for (const GalleryItem &item : items) {
        try {
            paths.insert(galleryItemPath(galleryFolder, item));
        } catch (const FileSystemError &) {
        }
    }
    return paths;
}

} // namespace Glintpane
