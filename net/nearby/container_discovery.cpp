#include "net/nearby/container_discovery.h"

#include "core/logging/network_log_notifier.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/network_state/network_state_notifier.h"
#include "net/security/security_context_notifier.h"
#include "net/server/server_notifier.h"

namespace Glintpane {

// The container outlives every service in its slots, so the references stay valid.
DiscoveryContext containerDiscoveryContext(Container &container)
{
    return DiscoveryContext{
        .settings = [&container] { return container.read(settingsProvider); },
        .fingerprint = [&container] { return container.read(securityContextProvider).certificateHash; },
        .serverPort = [&container]() -> std::optional<quint16> {
            const std::optional<ServerState> server = container.read(serverProvider);
            if (!server)
                return std::nullopt;
            return quint16(server->port);
        },
        .localIps = [&container] { return container.read(networkStateProvider).localIps; },
        .addLog = [&container](const QString &line) { container.notifier(networkLogProvider).addLog(line); },
    };
}

DiscoveryHooks nearbyDiscoveryHooks(Container &container, PresenceSource source)
{
    const auto nearby = [&container]() -> NearbyDevicesNotifier & {
        return container.notifier(nearbyDevicesProvider);
    };
    DiscoveryHooks hooks;
    hooks.removeOnExitAnnouncement = [nearby](QString ip, QString fingerprint) {
        return nearby().removeOnExitAnnouncement(std::move(ip), std::move(fingerprint));
    };
    hooks.admitsAnnouncement = [nearby](const QString &sender, const QString &candidate) {
        return nearby().admitsAnnouncement(sender, candidate);
    };
    hooks.markPresence = [nearby, source](const QString &fingerprint) {
        nearby().markPresence(fingerprint, source);
    };
    // A DNS-SD service has other candidates to try and is reported again; a UDP
    // announcement is heard once.
    const EndpointVerifier::Attempts attempts = source == PresenceSource::udp
                                                    ? EndpointVerifier::Attempts::retried
                                                    : EndpointVerifier::Attempts::once;
    hooks.verifyAnnouncedEndpoint = [nearby, attempts](QString ip, quint16 port,
                                                       std::optional<QString> fingerprint) {
        return nearby().verifyAnnouncedEndpoint(std::move(ip), port, std::move(fingerprint), attempts);
    };
    hooks.deviceByFingerprint = [nearby](const std::optional<QString> &fingerprint) {
        return nearby().deviceByFingerprint(fingerprint);
    };
    hooks.onMdnsServiceLost = [nearby](const QString &fingerprint, const QString &ip, quint16 port) {
        nearby().onMdnsServiceLost(fingerprint, ip, port);
    };
    return hooks;
}

} // namespace Glintpane
