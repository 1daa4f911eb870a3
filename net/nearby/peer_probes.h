#pragma once

#include "core/records/device.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace Glintpane {

class Container;

// "info" of the peer at ip:port with this device's fingerprint as "deviceId" (and,
// with `announce`, "announce": the peer probes this device back). The peer's Device,
// or none on any failure: no connection, time-out, refusal, a bad reply, or a reply
// whose fingerprint is not the expected one or not the one its certificate showed.
QCoro::Task<std::optional<Device>> fetchDevice(Container &container, QString ip, quint16 port, bool announce,
                                               std::optional<QString> expectedFingerprint = std::nullopt);

// Whether the device still answers "info" with its fingerprint. An answer updates its
// entry in the nearby-devices list; no answer removes it from there.
QCoro::Task<bool> checkReachable(Container &container, Device device);

} // namespace Glintpane
