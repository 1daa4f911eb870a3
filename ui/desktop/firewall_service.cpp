#include "ui/desktop/firewall_service.h"

namespace Glintpane {

QCoro::Task<void> NoFirewallService::runAsAdmin(QStringList)
{
    co_return;
}

FirewallService &noFirewallService()
{
    static NoFirewallService none;
    return none;
}

} // namespace Glintpane
