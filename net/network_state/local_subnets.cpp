#include "net/network_state/local_subnets.h"

namespace Glintpane {

namespace {

constexpr int kAssumedPrefix = 24;
// A /31 is a link of two hosts without network or broadcast address; a /32 has no
// neighbour at all.
constexpr int kLongestPrefixWithBroadcast = 30;

int prefixOf(const NetworkInterfaceAddress &entry)
{
    const int prefix = entry.prefixLength.value_or(kAssumedPrefix);
    return prefix >= 0 && prefix <= 32 ? prefix : kAssumedPrefix;
}

// Whether `address` is the network or the broadcast address of the subnet.
bool isEdgeOf(quint32 address, const QPair<QHostAddress, int> &subnet)
{
    if (subnet.second > kLongestPrefixWithBroadcast)
        return false;
    const quint32 mask = subnet.second == 0 ? 0 : ~quint32(0) << (32 - subnet.second);
    const quint32 network = subnet.first.toIPv4Address() & mask;
    return address == network || address == (network | ~mask);
}

} // namespace

LocalSubnets::LocalSubnets(Reader read, Clock clock) : m_read(std::move(read)), m_clock(std::move(clock))
{
}

void LocalSubnets::refresh()
{
    const auto now = m_clock();
    if (m_readAt && now - *m_readAt < kLifetime)
        return;
    m_readAt = now;
    m_subnets.clear();
    try {
        for (const NetworkInterfaceAddress &entry : m_read()) {
            const QHostAddress own(entry.address);
            if (own.protocol() == QAbstractSocket::IPv4Protocol)
                m_subnets.append({own, prefixOf(entry)});
        }
    } catch (const std::exception &) {
        // Nothing is known to be local until the next read.
    }
}

bool LocalSubnets::isNeighbour(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 value = address.toIPv4Address(&isIpv4);
    if (!isIpv4 || address.isLoopback())
        return false;
    refresh();
    bool onSubnet = false;
    for (const QPair<QHostAddress, int> &subnet : std::as_const(m_subnets)) {
        if (value == subnet.first.toIPv4Address() || isEdgeOf(value, subnet))
            return false;
        onSubnet = onSubnet || (subnet.second < 32 && address.isInSubnet(subnet));
    }
    return onSubnet;
}

} // namespace Glintpane
