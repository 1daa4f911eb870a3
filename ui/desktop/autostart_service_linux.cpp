#include "ui/desktop/autostart_service_linux.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "ui/desktop/desktop_entry_exec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace Glintpane {

namespace {

const Logger &autostartLog()
{
    static const Logger &log = Loggers::autoStartHelper();
    return log;
}

QString configHome()
{
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

std::runtime_error fileError(const QString &what, const QString &path, const QString &reason)
{
    return std::runtime_error(QStringLiteral("%1 %2: %3").arg(what, path, reason).toStdString());
}

QString entryPathFor(const QString &id)
{
    return configHome() + QStringLiteral("/autostart/") + id + QStringLiteral(".desktop");
}

// Every entry this program ever wrote starts it with "/startup"; a file of the same
// name that does not is someone else's and stays.
bool runsWithStartupArgument(const QString &path)
{
    QFile entry(path);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : entry.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("Exec=") && trimmed.endsWith(" /startup"))
            return true;
    }
    return false;
}

} // namespace

AutostartServiceLinux::AutostartServiceLinux(QString appId, QString appName, QString programPath,
                                             QStringList formerIds)
    : m_appId(std::move(appId)), m_appName(std::move(appName)), m_programPath(std::move(programPath)),
      m_formerIds(std::move(formerIds))
{
}

QString AutostartServiceLinux::entryPath() const
{
    return entryPathFor(m_appId);
}

QByteArray AutostartServiceLinux::entryText() const
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n")
                             .arg(escapeDesktopEntryString(m_appName),
                                  desktopEntryExecValue(m_programPath, {QStringLiteral("/startup")}));
    return text.toUtf8();
}

bool AutostartServiceLinux::isEnabled() const
{
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    // Anything but our own entry for this program is out of date.
    return entry.readAll() == entryText();
}

void AutostartServiceLinux::writeEntry() const
{
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw fileError(QStringLiteral("cannot create"), folder, QStringLiteral("mkpath failed"));
    // Written beside the target and renamed over it, so a reader never sees half an entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(QStringLiteral("cannot write"), path, file.errorString());
    file.write(entryText());
    if (!file.commit())
        throw fileError(QStringLiteral("cannot write"), path, file.errorString());
}

void AutostartServiceLinux::removeEntry() const
{
    QFile entry(entryPath());
    if (entry.exists() && !entry.remove())
        throw fileError(QStringLiteral("cannot remove"), entry.fileName(), entry.errorString());
}

void AutostartServiceLinux::adoptFormerEntries() const
{
    const QString current = entryPath();
    for (const QString &id : m_formerIds) {
        const QString former = entryPathFor(id);
        if (former == current || !runsWithStartupArgument(former))
            continue;
        QFile entry(former);
        if (QFile::exists(current)) {
            if (!entry.remove())
                throw fileError(QStringLiteral("cannot remove"), former, entry.errorString());
        } else if (!entry.rename(current)) {
            throw fileError(QStringLiteral("cannot rename"), former, entry.errorString());
        }
    }
}

bool AutostartServiceLinux::bringInLine(bool enable, bool keepOwnEntry)
{
    try {
        adoptFormerEntries();
        if (enable && keepOwnEntry && entryRunsThisProgram())
            return true;
        if (enable && !isEnabled())
            writeEntry();
        else if (!enable)
            removeEntry();
        return true;
    } catch (const std::exception &error) {
        autostartLog().warning(QStringLiteral("Failed to save auto start entry"),
                               QString::fromUtf8(error.what()));
        return false;
    }
}

bool AutostartServiceLinux::setAutoStart(bool enable)
{
    return bringInLine(enable, false);
}

bool AutostartServiceLinux::entryRunsThisProgram() const
{
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    const QByteArray execLine = QByteArrayLiteral("Exec=") +
                                desktopEntryExecValue(m_programPath, {QStringLiteral("/startup")}).toUtf8();
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.trimmed() == execLine)
            return true;
    }
    return false;
}

bool AutostartServiceLinux::syncAutoStart(bool enable)
{
    return bringInLine(enable, true);
}

} // namespace Glintpane
