#include "core/texts/device_type_label.h"

#include "core/texts/text_lookup.h"

namespace Glintpane {

QString deviceTypeLabel(DeviceType type)
{
    return currentTranslations().list(QStringLiteral("deviceTypes")).value(int(type));
}

} // namespace Glintpane
