#include "ui/desktop/firewall_service_windows.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "ui/desktop/firewall_rules.h"

#include <QProcess>

#include <QCoroProcess>

namespace Glintpane {

QCoro::Task<void> FirewallServiceWindows::runAsAdmin(QStringList commandLines)
{
    QProcess powershell;
    powershell.setProgram(QStringLiteral("powershell"));
    powershell.setArguments({QStringLiteral("-Command"), elevatedCommand(commandLines)});
    auto process = qCoro(powershell);
    // PowerShell ends once the elevated window is started; it does not wait for it.
    const bool started = co_await process.start();
    if (!started) {
        Loggers::cmdHelper().warning(QStringLiteral("Could not run command as admin"),
                                     powershell.errorString());
        co_return;
    }
    co_await process.waitForFinished(-1);
}

} // namespace Glintpane
