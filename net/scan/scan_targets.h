#pragma once

#include "core/records/favorite_device.h"
#include "net/scan/ip_range.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace Glintpane {

// The addresses each scan probes, worked out before anything is sent.

// The other hosts .1 to .254 of the address's /24 that are neither excluded nor listed;
// when none is left, the address itself (its probe finds no other device).
QStringList subnetTargets(const QString &address, const QSet<QString> &excluded, const QSet<QString> &listed);

// The usable hosts of the range that are neither excluded nor listed.
QStringList customRangeTargets(const IpRange &range, const QSet<QString> &excluded,
                               const QSet<QString> &listed);

// The saved devices whose address is not listed; at an address that several saved
// devices share, only those with the fingerprint of the first of them.
QList<FavoriteDevice> savedDeviceTargets(const QList<FavoriteDevice> &saved, const QSet<QString> &listed);

} // namespace Glintpane
