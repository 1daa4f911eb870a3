#pragma once

#include "net/network_state/network_address_source.h"

#include <QPointer>

#include <stdexcept>

using namespace Glintpane;

// Answers with what the test sets; `fail*` make the query throw. `connectivityChanged`
// plays the platform's event to the current subscriber.
class FakeNetworkAddressSource : public NetworkAddressSource
{
public:
    std::optional<QList<NetworkInterfaceAddress>> detailedAnswer; // none: the platform's list counts
    bool failDetailed = false;
    QList<NetworkInterfaceAddress> platformAddresses;
    bool failPlatform = false;
    QList<NetworkInterfaceEntry> interfaces;
    int interfaceCalls = 0; // how often the interfaces were listed
    std::optional<QString> wifi;
    bool failWifi = false;
    int subscriptions = 0; // made so far
    int liveSubscriptions = 0;

    // One entry of the detailed answer.
    static NetworkInterfaceAddress entry(const QString &address, int prefixLength, bool isUp = true,
                                         bool isPreferred = true,
                                         const QString &name = QStringLiteral("eth0"), int index = 2);

    std::optional<QList<NetworkInterfaceAddress>> detailedInterfaceAddresses() override;
    QList<NetworkInterfaceAddress> platformInterfaceAddresses() override;
    QList<NetworkInterfaceEntry> multicastInterfaces() override
    {
        ++interfaceCalls;
        return interfaces;
    }
    std::optional<QString> wifiIpAddress() override;
    std::unique_ptr<QObject> subscribeConnectivityChanges(std::function<void()> onChange) override;

    // Calls the live subscriber; false when there is none.
    bool connectivityChanged();

private:
    struct Subscription : QObject
    {
        explicit Subscription(int &live) : live(live) { ++live; }
        ~Subscription() override { --live; }
        int &live;
        std::function<void()> onChange;
    };
    QPointer<Subscription> m_subscriber;
};
