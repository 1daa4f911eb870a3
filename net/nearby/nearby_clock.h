#pragma once

#include <chrono>

namespace Glintpane {

// The clock of the nearby list's bookkeeping: monotonic, so that a change of the
// system time neither ages nor revives a device.
using NearbyClock = std::chrono::steady_clock;
using NearbyTime = NearbyClock::time_point;

} // namespace Glintpane
