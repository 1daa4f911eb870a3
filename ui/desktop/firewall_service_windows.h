#pragma once

#include "ui/desktop/firewall_service.h"

namespace Glintpane {

// The lines run in a command window started elevated through PowerShell; the user
// confirms the system's prompt and sees the output there.
class FirewallServiceWindows : public FirewallService
{
public:
    bool hasRules() const override { return true; }
    QCoro::Task<void> runAsAdmin(QStringList commandLines) override;
};

} // namespace Glintpane
