#include "net/network_state/local_subnets.h"

namespace Glintpane {

namespace {

constexpr int kAssumedPrefix = 24;

} // namespace

LocalSubnets::LocalSubnets(Reader read, Clock clock) : m_read(std::move(read)), m_clock(std::move(clock))
{
}

bool LocalSubnets::contains(const QHostAddress &address)
{
    if (address.isLoopback())
        return true;
    bool isIpv4 = false;
    address.toIPv4Address(&isIpv4);
    if (!isIpv4)
        return false;
    const auto now = m_clock();
    if (!m_readAt || now - *m_readAt >= kLifetime) {
        m_readAt = now;
        m_subnets.clear();
        try {
            for (const NetworkInterfaceAddress &entry : m_read()) {
                const QHostAddress own(entry.address);
                if (own.protocol() == QAbstractSocket::IPv4Protocol)
                    m_subnets.append({own, entry.prefixLength.value_or(kAssumedPrefix)});
            }
        } catch (const std::exception &) {
            // Nothing is known to be local until the next read.
        }
    }
    return std::any_of(
        m_subnets.cbegin(), m_subnets.cend(),
        [&address](const QPair<QHostAddress, int> &subnet) { return address.isInSubnet(subnet); });
}

} // namespace Glintpane
