#include "net/scan/scan_targets.h"

#include <QHash>

namespace Glintpane {

QStringList subnetTargets(const QString &address, const QSet<QString> &excluded, const QSet<QString> &listed)
{
    const quint32 base = ipToInt(address) & 0xffffff00u;
    QStringList targets;
    for (quint32 n = 1; n <= 254; ++n) {
        const QString candidate = intToIp(base + n);
        if (candidate != address && !excluded.contains(candidate) && !listed.contains(candidate))
            targets.append(candidate);
    }
    if (targets.isEmpty())
        targets.append(address);
    return targets;
}

QStringList customRangeTargets(const IpRange &range, const QSet<QString> &excluded,
                               const QSet<QString> &listed)
{
    QStringList targets;
    for (quint64 value = range.first; value <= range.last; ++value) {
        const QString candidate = intToIp(quint32(value));
        if (isUsableHost(candidate) && !excluded.contains(candidate) && !listed.contains(candidate))
            targets.append(candidate);
    }
    return targets;
}

QList<FavoriteDevice> savedDeviceTargets(const QList<FavoriteDevice> &saved, const QSet<QString> &listed)
{
    QHash<QString, QString> firstFingerprintAt;
    QList<FavoriteDevice> targets;
    for (const FavoriteDevice &device : saved) {
        if (listed.contains(device.ip))
            continue;
        const auto first = firstFingerprintAt.constFind(device.ip);
        if (first == firstFingerprintAt.constEnd())
            firstFingerprintAt.insert(device.ip, device.fingerprint);
        else if (*first != device.fingerprint)
            continue;
        targets.append(device);
    }
    return targets;
}

} // namespace Glintpane
