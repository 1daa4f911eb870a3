#pragma once

#include "net/network_state/network_interface_address.h"

#include <QHostAddress>
#include <QList>
#include <QPair>

#include <chrono>
#include <functional>
#include <optional>

namespace Glintpane {

// Whether an address is another host's on one of this device's own networks: on the
// subnet of one of its IPv4 addresses (a /24 where the platform does not tell the
// prefix), and none of its own addresses, nor loopback, nor a subnet's network or
// broadcast address. What discovery hears may name any address; only these are ever
// called because of it. The addresses are read again when they are older than kLifetime.
class LocalSubnets
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Reader = std::function<QList<NetworkInterfaceAddress>()>;

    static constexpr std::chrono::seconds kLifetime{5};

    // `read` may throw: no subnet is known then. An address read with a prefix of 32
    // is this device's own and has no neighbour.
    explicit LocalSubnets(Reader read, Clock clock = &std::chrono::steady_clock::now);

    bool isNeighbour(const QHostAddress &address);

private:
    void refresh();

    Reader m_read;
    Clock m_clock;
    QList<QPair<QHostAddress, int>> m_subnets;
    std::optional<std::chrono::steady_clock::time_point> m_readAt;
};

} // namespace Glintpane
