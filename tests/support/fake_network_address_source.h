#pragma once

#include "net/network_state/network_address_source.h"

#include <QPointer>

#include <stdexcept>

// Answers with what the test sets; `fail*` make the query throw. `connectivityChanged`
// plays the platform's event to the current subscriber.
class FakeNetworkAddressSource : public NetworkAddressSource
{
public:
    QVariant detailedAnswer;
    bool failDetailed = false;
    QList<PlatformInterfaceAddress> platformAddresses;
    bool failPlatform = false;
    std::optional<QString> wifi;
    bool failWifi = false;
    int subscriptions = 0; // made so far
    int liveSubscriptions = 0;

    // One detailed entry in the answer's map form.
    static QVariantMap entry(const QString &address, int prefixLength, bool isUp = true,
                             bool isPreferred = true, const QString &name = QStringLiteral("eth0"),
                             int index = 2);

    QVariant getNetworkInterfaceAddresses() override;
    QList<PlatformInterfaceAddress> platformInterfaceAddresses() override;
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
