#include "net/network_state/network_address_source_linux.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/network_state/address_change_watch_linux.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>

namespace Glintpane {

namespace {

bool isUsableInterface(const QNetworkInterface &iface)
{
    const auto flags = iface.flags();
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
}

bool isWireless(const QNetworkInterface &iface)
{
    // The kernel gives wireless devices a "wireless" (or "phy80211") entry in sysfs;
    // Qt reports most of them as Ethernet.
    const QString sys = QStringLiteral("/sys/class/net/") + iface.name();
    return iface.type() == QNetworkInterface::Wifi || QFileInfo::exists(sys + QStringLiteral("/wireless")) ||
           QFileInfo::exists(sys + QStringLiteral("/phy80211"));
}

} // namespace

std::optional<QList<NetworkInterfaceAddress>> NetworkAddressSourceLinux::detailedInterfaceAddresses()
{
    QList<NetworkInterfaceAddress> answer;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            answer.append(NetworkInterfaceAddress{
                .address = entry.ip().toString(),
                .interfaceName = iface.name(),
                .interfaceIndex = iface.index(),
                .prefixLength = entry.prefixLength(),
                .isUp = isUsableInterface(iface),
                // A deprecated address (its preferred lifetime over) is still valid but
                // should not be handed out for new connections.
                .isPreferred = !entry.preferredLifetime().hasExpired(),
            });
        }
    }
    return answer;
}

QList<NetworkInterfaceAddress> NetworkAddressSourceLinux::platformInterfaceAddresses()
{
    QList<NetworkInterfaceAddress> addresses;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            addresses.append(NetworkInterfaceAddress{.address = entry.ip().toString(),
                                                     .interfaceName = iface.name(),
                                                     .interfaceIndex = iface.index()});
        }
    }
    return addresses;
}

QList<NetworkInterfaceEntry> NetworkAddressSourceLinux::multicastInterfaces()
{
    QList<NetworkInterfaceEntry> out;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::CanMulticast))
            continue;
        NetworkInterfaceEntry entry{.name = iface.name(), .index = iface.index()};
        for (const QNetworkAddressEntry &address : iface.addressEntries()) {
            if (address.ip().protocol() == QAbstractSocket::IPv4Protocol)
                entry.addresses.append(address.ip());
        }
        out.append(entry);
    }
    return out;
}

std::optional<QString> NetworkAddressSourceLinux::wifiIpAddress()
{
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (!isUsableInterface(iface) || !isWireless(iface))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
    }
    return std::nullopt;
}

std::unique_ptr<QObject>
NetworkAddressSourceLinux::subscribeConnectivityChanges(std::function<void()> onChange)
{
    // A DHCP renew or a link coming up sends several reports within a few tens of
    // milliseconds; they make one read once they have settled.
    constexpr std::chrono::milliseconds kSettle{300};
    auto watch = std::make_unique<AddressChangeWatchLinux>(std::move(onChange), kSettle);
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability) &&
        !QNetworkInformation::loadDefaultBackend()) {
        if (!watch->isWatching()) {
            Loggers::networkInfo().warning(
                QStringLiteral("This system reports no connectivity changes; the local addresses are "
                               "read again only when asked"));
            return nullptr;
        }
        return watch;
    }
    QNetworkInformation *info = QNetworkInformation::instance();
    AddressChangeWatchLinux *target = watch.get();
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, target, [target] { target->poke(); });
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, target,
                     [target] { target->poke(); });
    return watch;
}

} // namespace Glintpane
