#include "net/nearby/server_discovery_hooks.h"

#include "core/state/container.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/nearby_devices_notifier.h"

namespace Glintpane {

void ContainerNearbyDevicesHook::addOrUpdateDevice(const Device &device)
{
    m_container.notifier(nearbyDevicesProvider).addOrUpdateDevice(device);
}

bool ContainerNearbyDevicesHook::hasDeviceAt(const QString &ip) const
{
    return m_container.notifier(nearbyDevicesProvider).hasDeviceAt(ip);
}

QCoro::Task<std::optional<Device>> ContainerNearbyDevicesHook::probeAddress(QString ip, quint16 port)
{
    return m_container.notifier(nearbyDevicesProvider).probeAddress(std::move(ip), port);
}

QCoro::Task<void> ContainerServerDnsSd::startAdvertising(quint16 port)
{
    return m_container.read(mdnsServiceProvider)->startAdvertising(port);
}

QCoro::Task<void> ContainerServerDnsSd::stopAdvertising()
{
    return m_container.read(mdnsServiceProvider)->stopAdvertising();
}

QCoro::Task<void> ContainerServerDnsSd::startBrowsing()
{
    return m_container.read(mdnsServiceProvider)->startBrowsing();
}

QCoro::Task<void> ContainerServerDnsSd::stopBrowsing()
{
    return m_container.read(mdnsServiceProvider)->stopBrowsing();
}

} // namespace Glintpane
