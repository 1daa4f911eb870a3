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

namespace {

QString newTempPath(const QString &tempFolder, const QString &name)
{
    if (!QDir().mkpath(tempFolder)) {
        const bool outOfSpace = lastFailureWasOutOfSpace();
        throw FileSystemError(outOfSpace ? QStringLiteral("Not enough space")
                                         : QStringLiteral("Could not create folder"),
                              tempFolder, outOfSpace);
    }
    return QDir::toNativeSeparators(QDir(tempFolder).filePath(name));
}

int removeStaleFiles(const QString &tempFolder, const QRegularExpression &tempName, const QString &done)
{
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
        logger.info(done.arg(removed));
    return removed;
}

} // namespace

QString uploadTempPath(const QString &tempFolder, const QString &sessionId)
{
    return newTempPath(tempFolder,
                       sessionId + QLatin1Char('.') + newRandomId() + QStringLiteral(".uploading"));
}

QString landingTempPath(const QString &tempFolder)
{
    return newTempPath(tempFolder, newRandomId() + QStringLiteral(".landing"));
}

int removeStaleUploadFiles(const QString &tempFolder)
{
    // Session ids are made by this device: 32 hex digits, like the random part.
    static const QRegularExpression tempName(QStringLiteral("^[0-9a-f]{32}\\.[0-9a-f]{32}\\.uploading$"));
    return removeStaleFiles(tempFolder, tempName, QStringLiteral("Removed %1 unfinished upload file(s)"));
}

int removeStaleLandingFiles(const QString &tempFolder)
{
    // QSaveFile writes a landing file under its name with six more characters.
    static const QRegularExpression tempName(QStringLiteral("^[0-9a-f]{32}\\.landing(\\.[0-9A-Za-z]{6})?$"));
    return removeStaleFiles(tempFolder, tempName, QStringLiteral("Removed %1 unfinished Gallery file(s)"));
}

} // namespace Glintpane
