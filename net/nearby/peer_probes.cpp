#include "net/nearby/peer_probes.h"

#include "core/state/container.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"

namespace Glintpane {

QCoro::Task<std::optional<Device>> fetchDevice(Container &container, QString ip, quint16 port, bool announce,
                                               std::optional<QString> expectedFingerprint)
{
    const std::shared_ptr<PeerProbe> probe = container.read(peerProbeProvider);
    co_return co_await probe->fetchDevice(announce, std::move(ip), port, std::move(expectedFingerprint));
}

QCoro::Task<bool> checkReachable(Container &container, Device device)
{
    return container.notifier(nearbyDevicesProvider).checkReachable(std::move(device));
}

} // namespace Glintpane
