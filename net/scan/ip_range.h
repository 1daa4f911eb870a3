#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Glintpane {

// IPv4 addresses as numbers (a·2^24 + b·2^16 + c·2^8 + d) for the address scans.

// Throws std::invalid_argument unless the text is four numbers 0 to 255 joined by dots.
quint32 ipToInt(const QString &text);
QString intToIp(quint32 value);
// A number 1 to 254 in its /24: the network and broadcast addresses are never probed.
bool isUsableHost(const QString &text);
// The first address of each /24, in the order of first appearance.
QStringList subnetsOf(const QStringList &addresses);

struct IpRange
{
    quint32 first = 0;
    quint32 last = 0;

    quint64 size() const { return quint64(last) - first + 1; }
};

// "192.168.0.1-99" (the last piece replaces the lowest byte) or
// "192.168.0.1-192.168.0.99". Every piece must be a number 0 to 255 and the range must
// not run backwards; anything else gives none.
std::optional<IpRange> parseIpRange(const QString &text);

} // namespace Glintpane
