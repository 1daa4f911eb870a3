#include "net/multicast/network_interfaces_qt.h"

#include <QNetworkInterface>

QList<NetworkInterfaceEntry> NetworkInterfacesQt::list() const
{
    QList<NetworkInterfaceEntry> out;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all) {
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
