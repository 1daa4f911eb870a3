#include "capture/files/upload_temp_files.h"

#include "capture/files/file_errors.h"
#include "core/ids/unique_ids.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/file_writes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace Glintpane {

QString uploadTempFolder(const QString &galleryFolder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(galleryFolder) + QStringLiteral(".uploads"));
}

QString uploadTempPath(const QString &tempFolder, const QString &sessionId)
{
    if (!QDir().mkpath(tempFolder)) {
        const bool outOfSpace = lastFailureWasOutOfSpace();
        throw FileSystemError(outOfSpace ? QStringLiteral("Not enough space")
                                         : QStringLiteral("Could not create folder"),
                              tempFolder, outOfSpace);
    }
    return QDir::toNativeSeparators(
        QDir(tempFolder)
            .filePath(sessionId + QLatin1Char('.') + newRandomId() + QStringLiteral(".uploading")));
}

int removeStaleUploadFiles(const QString &tempFolder)
{
    // Session ids are made by this device: 32 hex digits, like the random part.
    static const QRegularExpression tempName(QStringLiteral("^[0-9a-f]{32}\\.[0-9a-f]{32}\\.uploading$"));
    const Logger &logger = Loggers::fileSaver();
    int removed = 0;
    QDirIterator files(tempFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!tempName.match(files.fileName()).hasMatch())
            continue;
        QFile file(path);
        if (file.remove())
            ++removed;
        else
            logger.warning(QStringLiteral("Could not delete file"), file.errorString());
    }
    if (removed > 0)
        logger.info(QStringLiteral("Removed %1 unfinished upload file(s)").arg(removed));
    return removed;
}

} // namespace Glintpane
