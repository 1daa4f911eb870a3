#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// One address of an interface in the platform's own interface list.
struct PlatformInterfaceAddress
{
    QString address;
    QString interfaceName;
    int interfaceIndex = 0;
};

// Where this device learns its own addresses and hears of connectivity changes. One
// implementation per platform; tests give a fake, so they never read or use the
// machine's real interfaces.
class NetworkAddressSource
{
public:
    virtual ~NetworkAddressSource() = default;

    // The interface list with the details discovery needs: a list of maps with the keys
    // "address", "interfaceName", "interfaceIndex", "prefixLength", "isUp" and
    // "isPreferred". A null answer, or one of another shape, counts as no answer. May throw.
    virtual QVariant getNetworkInterfaceAddresses() = 0;

    // Every address of every interface, as the platform lists them. May throw.
    virtual QList<PlatformInterfaceAddress> platformInterfaceAddresses() = 0;

    // The address of the Wi-Fi connection, if there is one. May throw.
    virtual std::optional<QString> wifiIpAddress() = 0;

    // Calls `onChange` at every change of connectivity the platform reports, until the
    // returned object is destroyed. Nothing when the platform reports none.
    virtual std::unique_ptr<QObject> subscribeConnectivityChanges(std::function<void()> onChange) = 0;
};

// The implementation for the platform this build runs on.
std::shared_ptr<NetworkAddressSource> createNetworkAddressSource();
