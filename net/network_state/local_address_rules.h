#pragma once

#include "net/network_state/network_interface_address.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Glintpane {

// An IPv4 address in 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16, written as four
// plain decimal numbers.
bool isPrivateIpv4(const QString &address);

// Whether the subnet scans may probe around the address: up, preferred, and not a
// single-host (/32) address, which would make its /24 a guess.
bool isScanEligible(const NetworkInterfaceAddress &info);

// The preferred address (the Wi-Fi one) first unless it ends in ".1", gateway-like
// addresses ending in ".1" last, the others in their order. With a preferred address the
// list holds each address once.
QStringList orderLocalAddresses(const QStringList &addresses, const std::optional<QString> &preferred);

} // namespace Glintpane
