#pragma once

#include "core/records/device.h"
#include "core/state/view_slot.h"

namespace Glintpane {

// This device as a Device, followed as the network state, the server, the platform
// description and the identity change: the first local address ("-" without one), the
// running server's port (-1 while stopped) and alias ("-" while stopped), this device's
// fingerprint, model, type and monitor count. A pairing request describes this device
// with it.
extern const ViewSlot<Device> ownDeviceProvider;

} // namespace Glintpane
