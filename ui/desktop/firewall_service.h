#pragma once

#include <QCoroTask>
#include <QStringList>

namespace Glintpane {

// Writes the firewall rules for the given ports. A platform without such rules has the
// null service (`noFirewallService()`), and the dialog then offers no link.
class FirewallService
{
public:
    virtual ~FirewallService() = default;

    // Whether this platform has rules to write.
    virtual bool hasRules() const = 0;
    // Runs the lines elevated; failures are logged on "CmdHelper", never thrown.
    virtual QCoro::Task<void> runAsAdmin(QStringList commandLines) = 0;
};

// The service of a platform without firewall rules: it has none and writes nothing.
class NoFirewallService : public FirewallService
{
public:
    bool hasRules() const override { return false; }
    QCoro::Task<void> runAsAdmin(QStringList commandLines) override;
};

// The one null service, for the hooks that are given no platform service.
FirewallService &noFirewallService();

} // namespace Glintpane
