#include "net/network_state/local_address_reader.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/network_state/local_address_rules.h"
#include "net/network_state/network_address_source.h"

#include <QHostAddress>

#include <exception>

namespace Glintpane {

namespace {

const Logger &networkInfoLogger()
{
    static const Logger &logger = Loggers::networkInfo();
    return logger;
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

std::optional<QList<NetworkInterfaceAddress>> detailedInterfaceList(NetworkAddressSource &source)
{
    try {
        return source.detailedInterfaceAddresses();
    } catch (...) {
        networkInfoLogger().fine(QStringLiteral("The detailed interface query failed"),
                                 errorText(std::current_exception()));
        return std::nullopt;
    }
}

std::optional<QString> privateWifiAddress(NetworkAddressSource &source)
{
    try {
        const std::optional<QString> address = source.wifiIpAddress();
        if (address && isPrivateIpv4(*address))
            return address;
    } catch (...) {
        networkInfoLogger().warning(QStringLiteral("Failed to get wifi IP"),
                                    errorText(std::current_exception()));
    }
    return std::nullopt;
}

} // namespace

QList<NetworkInterfaceAddress> readInterfaceList(NetworkAddressSource &source)
{
    if (std::optional<QList<NetworkInterfaceAddress>> detailed = detailedInterfaceList(source))
        return *detailed;
    QList<NetworkInterfaceAddress> list;
    for (const NetworkInterfaceAddress &entry : source.platformInterfaceAddresses()) {
        const QHostAddress address(entry.address);
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        NetworkInterfaceAddress counted = entry;
        counted.prefixLength = std::nullopt;
        counted.isUp = true;
        counted.isPreferred = true;
        list.append(counted);
    }
    return list;
}

LocalAddresses readLocalAddresses(NetworkAddressSource &source)
{
    const std::optional<QString> wifi = privateWifiAddress(source);

    QList<NetworkInterfaceAddress> interfaces;
    try {
        interfaces = readInterfaceList(source);
    } catch (...) {
        networkInfoLogger().info(QStringLiteral("Failed to get network interfaces"),
                                 errorText(std::current_exception()));
    }

    QList<NetworkInterfaceAddress> usable;
    QStringList ignored;
    for (const NetworkInterfaceAddress &info : interfaces) {
        const bool isPrivate = isPrivateIpv4(info.address);
        if (isPrivate && info.isUp && info.isPreferred)
            usable.append(info);
        if (isPrivate && !isScanEligible(info))
            ignored.append(info.toText());
    }
    if (!ignored.isEmpty())
        networkInfoLogger().info(QStringLiteral("Ignoring automatic legacy scan addresses: [") +
                                 ignored.join(QStringLiteral(", ")) + u']');

    QStringList local;
    QStringList scanCandidates;
    bool wifiIsSingleHost = false;
    for (const NetworkInterfaceAddress &info : usable) {
        local.append(info.address);
        if (isScanEligible(info))
            scanCandidates.append(info.address);
        else if (info.address == wifi)
            wifiIsSingleHost = true;
    }
    return {orderLocalAddresses(scanCandidates, wifiIsSingleHost ? std::nullopt : wifi),
            orderLocalAddresses(local, wifi)};
}

} // namespace Glintpane
