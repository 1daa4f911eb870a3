#pragma once

#include "core/records/device.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace Glintpane {

// What the routes ask of the nearby-devices list: "hello" lists its caller, and "info"
// with "announce" probes an unlisted caller back.
class NearbyDevicesHook
{
public:
    virtual ~NearbyDevicesHook() = default;
    // Adds the device or updates its entry, recording the contact.
    virtual void addOrUpdateDevice(const Device &device) = 0;
    virtual bool hasDeviceAt(const QString &ip) const = 0;
    // "info" at the address and port, expecting no particular fingerprint; the device
    // that answered, or none. Never fails.
    virtual QCoro::Task<std::optional<Device>> probeAddress(QString ip, quint16 port) = 0;
};

} // namespace Glintpane
