#include "capture/files/upload_temp_files.h"

#include "core/ids/unique_ids.h"
#include "core/logging/logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

QString uploadTempPath(const QString &destinationPath, const QString &sessionId)
{
    const qsizetype slash = destinationPath.lastIndexOf(QDir::separator());
    const QString folder = destinationPath.left(slash + 1);
    const QString name = destinationPath.mid(slash + 1);
    return folder + QLatin1Char('.') + name + QLatin1Char('.') + sessionId + QLatin1Char('.') +
           newRandomId() + QStringLiteral(".uploading");
}

int removeStaleUploadFiles(const QString &folder)
{
    // Session ids are made by this device: 32 hex digits, like the random part.
    static const QRegularExpression tempName(
        QStringLiteral("^\\..+\\.[0-9a-f]{32}\\.[0-9a-f]{32}\\.uploading$"));
    const Logger logger(QStringLiteral("FileSaver"));
    int removed = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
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
