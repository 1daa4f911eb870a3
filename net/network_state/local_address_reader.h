#pragma once

#include "net/network_state/network_interface_address.h"

#include <QList>
#include <QStringList>

namespace Glintpane {

class NetworkAddressSource;

// This device's own private IPv4 addresses: all of them for display and DNS-SD, and the
// ones whose /24 the subnet scans may probe.
struct LocalAddresses
{
    QStringList scanAddresses;
    QStringList localAddresses;
};

// The detailed interface query; when it fails or gives no answer, the
// platform's own list without loopback and link-local addresses, each address counted
// as up and preferred with an unknown prefix length. Throws only when both fail.
QList<NetworkInterfaceAddress> readInterfaceList(NetworkAddressSource &source);

// Reads the Wi-Fi address and the interface list; a failure of either is logged and
// counts as giving nothing.
LocalAddresses readLocalAddresses(NetworkAddressSource &source);

} // namespace Glintpane
