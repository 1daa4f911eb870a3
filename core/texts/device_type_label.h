#pragma once

#include "core/records/device_type.h"

#include <QString>

namespace Glintpane {

// The name of a device type in the current language ("Windows", "This Device").
QString deviceTypeLabel(DeviceType type);

} // namespace Glintpane
