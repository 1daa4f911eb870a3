#pragma once

#include "core/records/capture_target.h"
#include "core/records/favorite_device.h"

#include <QCoroTask>

#include <optional>

namespace Glintpane {

class Container;

// A found device's card of the capture page was tapped: asks the device for a capture
// of the card's target (its monitor none in Window mode, or when no monitor applies),
// then remembers that monitor for the saved device, so a Window capture clears a
// remembered monitor. Fails only for a target without a device.
QCoro::Task<void> capturePeerDevice(Container &container, CaptureTarget target);

// A saved device's monitor chip chose another monitor.
QCoro::Task<void> storeDeviceMonitor(Container &container, FavoriteDevice saved,
                                     std::optional<qint64> monitor);

} // namespace Glintpane
