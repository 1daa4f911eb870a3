#include "net/network_state/local_address_rules.h"

#include <QHostAddress>

#include <algorithm>

namespace Glintpane {

bool isPrivateIpv4(const QString &address)
{
    const QHostAddress parsed(address);
    // The round trip refuses the short forms ("10.1") that the parser would accept.
    if (parsed.protocol() != QAbstractSocket::IPv4Protocol || parsed.toString() != address)
        return false;
    const quint32 ip = parsed.toIPv4Address();
    return (ip >> 24) == 10 || (ip >> 20) == ((172u << 4) | 1u) || (ip >> 16) == ((192u << 8) | 168u);
}

bool isScanEligible(const NetworkInterfaceAddress &info)
{
    return info.isUp && info.isPreferred && info.prefixLength != 32;
}

QStringList orderLocalAddresses(const QStringList &addresses, const std::optional<QString> &preferred)
{
    QStringList ordered = addresses;
    std::optional<QString> first;
    if (preferred) {
        if (addresses.isEmpty())
            return {*preferred};
        ordered.prepend(*preferred);
        ordered.removeDuplicates();
        if (!preferred->endsWith(QStringLiteral(".1")))
            first = preferred;
    }
    const auto rank = [&](const QString &address) {
        if (address == first)
            return 2;
        return address.endsWith(QStringLiteral(".1")) ? 0 : 1;
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const QString &a, const QString &b) { return rank(a) > rank(b); });
    return ordered;
}

} // namespace Glintpane
