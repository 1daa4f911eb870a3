#include "net/network_state/local_address_reader.h"

#include "core/logging/logger.h"
#include "net/network_state/local_address_rules.h"
#include "net/network_state/network_address_source.h"

#include <QHostAddress>
#include <QVariantMap>

#include <exception>

namespace {

const Logger &networkInfoLogger()
{
    static const Logger logger(QStringLiteral("NetworkInfo"));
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

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// One element of the detailed answer; nothing when a key is missing or of another type.
std::optional<NetworkInterfaceInfo> interfaceFromMap(const QVariant &element)
{
    if (element.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = element.toMap();
    const QVariant address = map.value(QStringLiteral("address"));
    const QVariant name = map.value(QStringLiteral("interfaceName"));
    const QVariant index = map.value(QStringLiteral("interfaceIndex"));
    const QVariant prefix = map.value(QStringLiteral("prefixLength"));
    const QVariant up = map.value(QStringLiteral("isUp"));
    const QVariant preferred = map.value(QStringLiteral("isPreferred"));
    if (address.typeId() != QMetaType::QString || name.typeId() != QMetaType::QString || !isInteger(index) ||
        !isInteger(prefix) || up.typeId() != QMetaType::Bool || preferred.typeId() != QMetaType::Bool)
        return std::nullopt;
    return NetworkInterfaceInfo{address.toString(), name.toString(), index.toInt(),
                                prefix.toInt(),     up.toBool(),     preferred.toBool()};
}

std::optional<QList<NetworkInterfaceInfo>> detailedInterfaceList(NetworkAddressSource &source)
{
    QVariant answer;
    try {
        answer = source.getNetworkInterfaceAddresses();
    } catch (...) {
        networkInfoLogger().fine(QStringLiteral("The detailed interface query failed"),
                                 errorText(std::current_exception()));
        return std::nullopt;
    }
    if (answer.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<NetworkInterfaceInfo> list;
    for (const QVariant &element : answer.toList()) {
        const std::optional<NetworkInterfaceInfo> info = interfaceFromMap(element);
        if (!info)
            return std::nullopt;
        list.append(*info);
    }
    return list;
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

QList<NetworkInterfaceInfo> readInterfaceList(NetworkAddressSource &source)
{
    if (std::optional<QList<NetworkInterfaceInfo>> detailed = detailedInterfaceList(source))
        return *detailed;
    QList<NetworkInterfaceInfo> list;
    for (const PlatformInterfaceAddress &entry : source.platformInterfaceAddresses()) {
        const QHostAddress address(entry.address);
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        list.append({entry.address, entry.interfaceName, entry.interfaceIndex, std::nullopt, true, true});
    }
    return list;
}

LocalAddresses readLocalAddresses(NetworkAddressSource &source)
{
    const std::optional<QString> wifi = privateWifiAddress(source);

    QList<NetworkInterfaceInfo> interfaces;
    try {
        interfaces = readInterfaceList(source);
    } catch (...) {
        networkInfoLogger().info(QStringLiteral("Failed to get network interfaces"),
                                 errorText(std::current_exception()));
    }

    QList<NetworkInterfaceInfo> usable;
    QStringList ignored;
    for (const NetworkInterfaceInfo &info : interfaces) {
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
    for (const NetworkInterfaceInfo &info : usable) {
        local.append(info.address);
        if (isScanEligible(info))
            scanCandidates.append(info.address);
        else if (info.address == wifi)
            wifiIsSingleHost = true;
    }
    return {orderLocalAddresses(scanCandidates, wifiIsSingleHost ? std::nullopt : wifi),
            orderLocalAddresses(local, wifi)};
}
