#include "app/shader_disk_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QStorageInfo>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

namespace Glintpane {

namespace {

// Mesa's index alone takes 1.3 MB (65536 keys of 20 bytes), each compiled shader a
// file besides; below this the caches are not worth the risk.
constexpr qint64 kRoomNeeded = 16 * 1024 * 1024;

// Where Mesa puts its cache, as Mesa decides it: its own variable, else the XDG cache
// folder, else the .cache folder of the account's home in the password database (not
// $HOME).
QString mesaCacheFolder()
{
    for (const char *name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "XDG_CACHE_HOME"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return qEnvironmentVariable(name);
    }
#if defined(Q_OS_UNIX)
    if (const passwd *account = getpwuid(getuid()); account && account->pw_dir)
        return QString::fromLocal8Bit(account->pw_dir) + QStringLiteral("/.cache");
#endif
    return {};
}

// Qt's: the XDG cache folder, else $HOME's .cache.
QString qtCacheFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        return qEnvironmentVariable("XDG_CACHE_HOME");
    return QDir::homePath() + QStringLiteral("/.cache");
}

// The disk that holds `folder`, or would once it is made: that of its nearest
// existing parent.
QStorageInfo diskOf(const QString &folder)
{
    QDir dir(folder);
    while (!dir.exists() && !dir.isRoot() && dir.cdUp()) {
    }
    return QStorageInfo(dir.absolutePath());
}

// Why nothing should be cached in `folder`, or empty when it has room.
QString lackOfRoom(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QStorageInfo disk = diskOf(folder);
    if (!disk.isValid() || !disk.isReady())
        return {};
    if (disk.isReadOnly())
        return QStringLiteral("%1 is on a read-only disk").arg(QDir::toNativeSeparators(folder));
    if (disk.bytesAvailable() < kRoomNeeded)
        return QStringLiteral("%1 has %2 KiB free")
            .arg(QDir::toNativeSeparators(folder))
            .arg(disk.bytesAvailable() / 1024);
    return {};
}

} // namespace

QStringList turnOffShaderDiskCachesWithoutRoom()
{
    QStringList notes;
    if (const QString reason = lackOfRoom(mesaCacheFolder()); !reason.isEmpty()) {
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
        notes << QStringLiteral("Mesa's shader cache is turned off: ") + reason;
    }
    if (const QString reason = lackOfRoom(qtCacheFolder()); !reason.isEmpty()) {
        QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
        notes << QStringLiteral("Qt's shader cache is turned off: ") + reason;
    }
    return notes;
}

} // namespace Glintpane
