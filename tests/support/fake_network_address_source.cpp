#include "support/fake_network_address_source.h"

NetworkInterfaceAddress FakeNetworkAddressSource::entry(const QString &address, int prefixLength, bool isUp,
                                                        bool isPreferred, const QString &name, int index)
{
    return {address, name, index, prefixLength, isUp, isPreferred};
}

std::optional<QList<NetworkInterfaceAddress>> FakeNetworkAddressSource::detailedInterfaceAddresses()
{
    if (failDetailed)
        throw std::runtime_error("no companion");
    return detailedAnswer;
}

QList<NetworkInterfaceAddress> FakeNetworkAddressSource::platformInterfaceAddresses()
{
    if (failPlatform)
        throw std::runtime_error("no interface list");
    return platformAddresses;
}

std::optional<QString> FakeNetworkAddressSource::wifiIpAddress()
{
    if (failWifi)
        throw std::runtime_error("no wifi service");
    return wifi;
}

std::unique_ptr<QObject>
FakeNetworkAddressSource::subscribeConnectivityChanges(std::function<void()> onChange)
{
    ++subscriptions;
    auto subscription = std::make_unique<Subscription>(liveSubscriptions);
    subscription->onChange = std::move(onChange);
    m_subscriber = subscription.get();
    return subscription;
}

bool FakeNetworkAddressSource::connectivityChanged()
{
    if (!m_subscriber)
        return false;
    m_subscriber->onChange();
    return true;
}
