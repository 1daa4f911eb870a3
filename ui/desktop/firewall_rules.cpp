#include "ui/desktop/firewall_rules.h"

#include "core/persistence/settings_migration.h"
#include "core/startup/application_id.h"

namespace Glintpane {

namespace {

qint64 portOr(const QString &text, qint64 fallback)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 && value <= 65535 ? value : fallback;
}

// Windows paths hold no double quote; one in the text would end the quoted value
// and let the rest of the path act as netsh arguments.
QString quotedProgram(const QString &path)
{
    QString cleaned = path;
    cleaned.remove(QLatin1Char('"'));
    return QLatin1Char('"') + cleaned + QLatin1Char('"');
}

} // namespace

QStringList firewallCommandLines(const QString &portText, const QString &multicastText,
                                 const QString &programPath)
{
    const qint64 tcp = portOr(portText, defaultPort);
    const QStringList pieces = multicastText.trimmed().split(QLatin1Char(':'));
    const qint64 udp = pieces.size() >= 2 ? portOr(pieces[1], tcp) : tcp;
    const QString name = kApplicationName;
    const QString mdns = name + QStringLiteral(" mDNS");
    const QString program = quotedProgram(programPath);
    const QString add = QStringLiteral("netsh advfirewall firewall add rule name=\"%1\" ");
    const QString allow = QStringLiteral("dir=IN action=ALLOW enable=YES protocol=%1 localport=%2");
    return {
        QStringLiteral("netsh advfirewall firewall delete rule name=\"%1\"").arg(name),
        QStringLiteral("netsh advfirewall firewall delete rule name=\"%1\"").arg(mdns),
        add.arg(name) + QStringLiteral("program=%1 ").arg(program) +
            allow.arg(QStringLiteral("TCP")).arg(tcp),
        add.arg(name) + QStringLiteral("program=%1 ").arg(program) +
            allow.arg(QStringLiteral("UDP")).arg(udp),
        add.arg(mdns) + allow.arg(QStringLiteral("UDP")).arg(5353),
        QStringLiteral("netsh advfirewall set allprofiles firewallpolicy blockinbound,allowoutbound"),
    };
}

QString elevatedCommand(const QStringList &commandLines)
{
    QString joined = commandLines.join(QStringLiteral(" & ")) + QStringLiteral(" & echo. & pause");
    // Inside a single-quoted PowerShell string only a doubled quote stands for itself.
    joined.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("Start-Process -Verb RunAs cmd.exe -Args '/c', '") + joined + QLatin1Char('\'');
}

} // namespace Glintpane
