#pragma once

#include "net/network_state/network_address_source.h"

namespace Glintpane {

// The addresses and interfaces as Linux reports them through Qt's interface list, Wi-Fi being the
// interfaces that the kernel marks as wireless; changes are the kernel's reports of
// addresses and links (netlink) and Qt's reachability and transport-medium signals.
class NetworkAddressSourceLinux : public NetworkAddressSource
{
public:
    std::optional<QList<NetworkInterfaceAddress>> detailedInterfaceAddresses() override;
    QList<NetworkInterfaceAddress> platformInterfaceAddresses() override;
    QList<NetworkInterfaceEntry> multicastInterfaces() override;
    std::optional<QString> wifiIpAddress() override;
    std::unique_ptr<QObject> subscribeConnectivityChanges(std::function<void()> onChange) override;
};

} // namespace Glintpane
