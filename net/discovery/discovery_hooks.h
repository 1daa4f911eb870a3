#pragma once

#include "core/records/device.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// What the discovery services hand to the nearby-devices list: each member is one of
// its operations, under the same name. The services never list a peer themselves.
struct DiscoveryHooks
{
    // Removes the device listed at `ip` when its fingerprint equals `expectedFingerprint`
    // ignoring case; true when a device was removed (an exit announcement).
    std::function<bool(const QString &ip, const QString &expectedFingerprint)> removeDevice{};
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
