#include "ui/components/device_type_icon.h"

#include "core/records/enum_info.h"

namespace Glintpane {

QString deviceTypeIconSource(DeviceType type)
{
    // The icon files are named after the type's value name.
    return QStringLiteral("icons/device_%1.svg").arg(enumName(type));
}

} // namespace Glintpane
