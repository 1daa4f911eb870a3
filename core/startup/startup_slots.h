#pragma once

#include "core/startup/device_info.h"
#include "core/startup/dynamic_colors.h"
#include "core/state/container.h"

#include <QStringList>

#include <optional>

namespace Glintpane {

// The values that start-up places into the container, and what is derived from them.

// Given at creation; fails with "deviceRawInfoProvider not initialized" without it.
extern const ValueSlot<DeviceInfo> deviceRawInfoProvider;
// The raw description with this platform's own device type and the monitors offered
// now (monitorCountProvider).
extern const ViewSlot<DeviceInfo> deviceInfoProvider;
// Given at creation (nothing when the system offers no colours); fails with
// "not initialized" without it.
extern const ValueSlot<std::optional<DynamicColors>> dynamicColorsProvider;
// The program arguments; empty without an override.
extern const ValueSlot<QStringList> appArgumentsProvider;
// The application's version text; fails when the application has none.
extern const FutureSlot<QString> appVersionProvider;

} // namespace Glintpane
