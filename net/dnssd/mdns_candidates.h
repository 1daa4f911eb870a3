#pragma once

#include "net/dnssd/dns_sd_service_info.h"

#include <QStringList>

#include <optional>

namespace Glintpane {

// The addresses worth trying for a resolved service, best first: the TXT "ip4" list
// then the resolved host addresses, IPv4 literals only, without repeats, ranked by
// rankCandidateAddress (equal scores keep that order). Addresses no other host can
// have are left out: this device's own (`localIps`), loopback, 0.0.0.0/8, multicast
// and the reserved 240.0.0.0/4 with the broadcast address. Each is written plainly
// (no leading zeros).
QStringList candidateAddresses(const DnsSdServiceInfo &service, const QStringList &localIps,
                               const std::optional<QString> &knownIp);

// 1000 for the address the device is already listed at; else 900 - j for the first
// local address j on the same /24, 700 - j for the first on the same /16; else 300 for
// a private address, 100 for a link-local one, 0 otherwise.
int rankCandidateAddress(const QString &candidate, const QStringList &localIps,
                         const std::optional<QString> &knownIp);

} // namespace Glintpane
