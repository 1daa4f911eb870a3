#pragma once

#include "core/records/device.h"
#include "core/records/register_dto.h"
#include "core/state/container.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace Glintpane {

// The two requests that prove a peer: "info" asks it to describe itself, "hello" also
// hands it this device's description. Neither fails towards its caller: any failure
// (no connection, time-out, refusal, a reply that does not describe the device that
// was expected or that showed another certificate) gives none.
class PeerProbe
{
public:
    virtual ~PeerProbe() = default;

    // GET "info"; with `announce` the peer probes this device back.
    virtual QCoro::Task<std::optional<Device>> fetchDevice(bool announce, QString ip, quint16 port,
                                                           std::optional<QString> expectedFingerprint) = 0;
    // POST "hello" with this device's description.
    virtual QCoro::Task<std::optional<Device>> sendHello(std::optional<QString> expectedFingerprint,
                                                         QString ip, quint16 port) = 0;
};

// The peer probe (TargetedDiscoveryService), made again when the clients or this
// device's certificate change; tests give a fake.
extern const ViewSlot<std::shared_ptr<PeerProbe>> peerProbeProvider;

} // namespace Glintpane
