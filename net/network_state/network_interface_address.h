#pragma once

#include <QString>

#include <optional>

namespace Glintpane {

// One address of one network interface: the one form every interface query of this
// device answers in.
struct NetworkInterfaceAddress
{
    QString address{};
    QString interfaceName{};
    int interfaceIndex = 0;
    std::optional<int> prefixLength{}; // unknown in the platform's own list
    bool isUp = false;
    bool isPreferred = false;

    bool operator==(const NetworkInterfaceAddress &) const = default;

    // "192.168.5.7/32 (eth0 #2, up: true, preferred: true)", as the log shows it.
    QString toText() const;
};

} // namespace Glintpane
