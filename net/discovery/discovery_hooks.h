#pragma once

#include "core/records/device.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace Glintpane {

// What the discovery services hand to the nearby-devices list: each member is one of
// its operations, under the same name. The services never list a peer themselves.
struct DiscoveryHooks
{
    // An exit announcement: removes the device listed at `ip` when its fingerprint equals
    // `expectedFingerprint` ignoring case (a saved device only once it no longer answers);
    // true when a device was removed.
    std::function<QCoro::Task<bool>(QString ip, QString expectedFingerprint)> removeOnExitAnnouncement{};
    // Whether an announcement that `sender` made naming `candidate` may cost anything (a
    // request, a log line): only when both are other hosts on this device's own subnets,
    // a few a minute for each. A UDP announcement names its own source. Unset: all are.
    std::function<bool(const QString &sender, const QString &candidate)> admitsAnnouncement{};
    // Notes that the peer with this fingerprint was just heard of (by UDP for the
    // multicast service, by DNS-SD for the DNS-SD service).
    std::function<void(const QString &fingerprint)> markPresence{};
    // Proves an announced endpoint by "hello"; the verified device, or none. The
    // arguments are taken by value: the hook is a coroutine.
    std::function<QCoro::Task<std::optional<Device>>(QString ip, quint16 port,
                                                     std::optional<QString> fingerprint)>
        verifyAnnouncedEndpoint{};
    // The first listed device whose fingerprint equals the given one ignoring case;
    // none for an absent or empty fingerprint.
    std::function<std::optional<Device>(const std::optional<QString> &fingerprint)> deviceByFingerprint{};
    // A DNS-SD service that was verified at this endpoint disappeared.
    std::function<void(const QString &fingerprint, const QString &ip, quint16 port)> onMdnsServiceLost{};
};

} // namespace Glintpane
