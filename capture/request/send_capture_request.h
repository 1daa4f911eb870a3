#pragma once

#include "core/records/capture_target.h"
#include "core/records/favorite_device.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace Glintpane {

class Container;

// How long after a "not paired" refusal the user is offered to pair again.
inline constexpr std::chrono::milliseconds kRepairDelay = std::chrono::seconds(2);

// Asks the target's device, when it is paired, for a capture of the target (a monitor
// or its active window, with or without the pointer); the image comes back later as an
// upload whose session id is the new capture id. A device that is not paired (no saved
// entry, or one without a pairing id) is asked to pair instead. A refusal or a failure
// is logged and shown to the user; when the device no longer knows the pairing, pairing
// is offered again `repairDelay` later. Fails only for a target without a device.
QCoro::Task<void> sendCaptureRequest(Container &container, std::optional<FavoriteDevice> saved,
                                     CaptureTarget target,
                                     std::chrono::milliseconds repairDelay = kRepairDelay);

} // namespace Glintpane
