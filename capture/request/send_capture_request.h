#pragma once

#include "core/records/device.h"
#include "core/records/favorite_device.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

class Container;

// How long after a "not paired" refusal the user is offered to pair again.
inline constexpr std::chrono::milliseconds kRepairDelay = std::chrono::seconds(2);

// Asks a paired device for a capture of a screen (mode 0, the monitor) or of its active
// window (mode 1); the image comes back later as an upload whose session id is the new
// capture id. A device that is not paired (no saved entry, or one without a pairing id)
// is asked to pair instead. A refusal or a failure is logged and shown to the user;
// when the device no longer knows the pairing, pairing is offered again `repairDelay`
// later. Never fails.
QCoro::Task<void> sendCaptureRequest(Container &container, qint64 captureMode,
                                     std::optional<FavoriteDevice> saved, std::optional<qint64> monitor,
                                     Device device, std::chrono::milliseconds repairDelay = kRepairDelay);
