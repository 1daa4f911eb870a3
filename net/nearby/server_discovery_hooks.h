#pragma once

#include "net/server/nearby_devices_hook.h"
#include "net/server/server_dns_sd.h"

namespace Glintpane {

class Container;

// The nearby-devices list as the "hello" and "info" routes reach it.
class ContainerNearbyDevicesHook : public NearbyDevicesHook
{
public:
    explicit ContainerNearbyDevicesHook(Container &container) : m_container(container) {}

    void addOrUpdateDevice(const Device &device) override;
    bool hasDeviceAt(const QString &ip) const override;
    QCoro::Task<std::optional<Device>> probeAddress(QString ip, quint16 port) override;

private:
    Container &m_container;
};

// The DNS-SD service as the server starts and stops it.
class ContainerServerDnsSd : public ServerDnsSd
{
public:
    explicit ContainerServerDnsSd(Container &container) : m_container(container) {}

    QCoro::Task<void> startAdvertising(quint16 port) override;
    QCoro::Task<void> stopAdvertising() override;
    QCoro::Task<void> startBrowsing() override;
    QCoro::Task<void> stopBrowsing() override;

private:
    Container &m_container;
};

} // namespace Glintpane
