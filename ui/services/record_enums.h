#pragma once

#include "core/records/capture_mode.h"
#include "core/records/device_type.h"

#include <QtQml/qqmlregistration.h>

namespace Glintpane {

// The records' enumerations that views read by name: `CaptureModes.CaptureMode.window`,
// `DeviceTypes.DeviceType.thisDevice` (a value's name is its record name, so it is
// reached through its enumeration).
namespace CaptureModesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Glintpane::CaptureModes)
QML_NAMED_ELEMENT(CaptureModes)
} // namespace CaptureModesForeign

namespace DeviceTypesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Glintpane::DeviceTypes)
QML_NAMED_ELEMENT(DeviceTypes)
} // namespace DeviceTypesForeign

} // namespace Glintpane
