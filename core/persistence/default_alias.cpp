#include "core/persistence/default_alias.h"

#include <QSysInfo>

namespace Glintpane {

QString defaultAlias()
{
    const QString hostName = QSysInfo::machineHostName();
    return hostName.isEmpty() ? kFallbackAlias : hostName;
}

} // namespace Glintpane
