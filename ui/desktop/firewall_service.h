#pragma once

#include <QCoroTask>
#include <QStringList>

namespace Glintpane {

// Writes the firewall rules for the given ports; platforms without such rules have no
// implementation, and the dialog then offers no link.
class FirewallService
{
public:
    virtual ~FirewallService() = default;

    // Runs the lines elevated; failures are logged on "CmdHelper", never thrown.
    virtual QCoro::Task<void> runAsAdmin(QStringList commandLines) = 0;
};

} // namespace Glintpane
