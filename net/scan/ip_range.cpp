#include "net/scan/ip_range.h"

#include "net/discovery/dotted_ipv4.h"

#include <QSet>

#include <stdexcept>

namespace Glintpane {

quint32 ipToInt(const QString &text)
{
    const std::optional<std::array<quint8, 4>> bytes = parseDottedIpv4(text);
    if (!bytes)
        throw std::invalid_argument("Not an IPv4 address: " + text.toStdString());
    return quint32((*bytes)[0]) << 24 | quint32((*bytes)[1]) << 16 | quint32((*bytes)[2]) << 8 | (*bytes)[3];
}

QString intToIp(quint32 value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xff)
        .arg((value >> 8) & 0xff)
        .arg(value & 0xff);
}

bool isUsableHost(const QString &text)
{
    if (!parseDottedIpv4(text))
        return false;
    const quint32 low = ipToInt(text) & 0xff;
    return low != 0 && low != 255;
}

QStringList subnetsOf(const QStringList &addresses)
{
    QStringList firsts;
    QSet<quint32> seen;
    for (const QString &address : addresses) {
        if (!parseDottedIpv4(address))
            continue;
        const quint32 subnet = ipToInt(address) & 0xffffff00u;
        if (!seen.contains(subnet)) {
            seen.insert(subnet);
            firsts.append(address);
        }
    }
    return firsts;
}

std::optional<IpRange> parseIpRange(const QString &text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        return std::nullopt;
    const QString start = parts[0].trimmed();
    const QString end = parts[1].trimmed();
    if (!parseDottedIpv4(start))
        return std::nullopt;
    const quint32 first = ipToInt(start);
    quint32 last = 0;
    if (!end.contains(u'.')) {
        // The short form names the last byte only; it must be a byte.
        const std::optional<std::array<quint8, 4>> asAddress =
            parseDottedIpv4(QStringLiteral("0.0.0.") + end);
        if (!asAddress)
            return std::nullopt;
        last = (first & 0xffffff00u) | (*asAddress)[3];
    } else {
        if (!parseDottedIpv4(end))
            return std::nullopt;
        last = ipToInt(end);
    }
    if (last < first)
        return std::nullopt;
    return IpRange{first, last};
}

} // namespace Glintpane
