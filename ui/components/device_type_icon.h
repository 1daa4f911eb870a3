#pragma once

#include "core/records/device_type.h"

#include <QString>

namespace Glintpane {

// The icon of a device type, as a view names it ("icons/device_windows.svg"): every
// type has one of its own.
QString deviceTypeIconSource(DeviceType type);

} // namespace Glintpane
