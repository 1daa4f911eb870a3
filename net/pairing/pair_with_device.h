#pragma once

#include "core/records/device.h"

#include <QCoroTask>

namespace Glintpane {

class Container;

// Asks the device to pair and tells the user how it went. With `confirm`, and while the
// navigator is there, the user first confirms on a sheet; without a yes nothing is
// sent. On the other user's approval the device is saved with both ids of the pairing;
// a refusal, a failure or a reply that is not from the device saves nothing. Never
// fails: every failure is logged to the network log and shown.
QCoro::Task<void> pairWithDevice(Container &container, Device device, bool confirm = true);

} // namespace Glintpane
