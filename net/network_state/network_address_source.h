#pragma once

#include "net/network_state/network_interface_address.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

// One network interface that can carry multicast, with its IPv4 addresses.
struct NetworkInterfaceEntry
{
    QString name{};
    int index = 0;
    QList<QHostAddress> addresses{};
};

// Where this device learns its own addresses and interfaces and hears of connectivity
// changes. One implementation per platform; tests give a fake, so they never read or
// use the machine's real interfaces.
class NetworkAddressSource
{
public:
    virtual ~NetworkAddressSource() = default;

    // The IPv4 addresses of every interface but loopback, with the details discovery
    // needs (prefix length, up, preferred); nothing when the platform has no such query.
    // May throw.
    virtual std::optional<QList<NetworkInterfaceAddress>> detailedInterfaceAddresses() = 0;

    // Every address of every interface, as the platform lists them: address, interface
    // name and index only. May throw.
    virtual QList<NetworkInterfaceAddress> platformInterfaceAddresses() = 0;

    // The interfaces that are up and can multicast, with their IPv4 addresses.
    virtual QList<NetworkInterfaceEntry> multicastInterfaces() = 0;

    // The address of the Wi-Fi connection, if there is one. May throw.
    virtual std::optional<QString> wifiIpAddress() = 0;

    // Calls `onChange` at every change of connectivity the platform reports, until the
    // returned object is destroyed. Nothing when the platform reports none.
    virtual std::unique_ptr<QObject> subscribeConnectivityChanges(std::function<void()> onChange) = 0;
};

} // namespace Glintpane
