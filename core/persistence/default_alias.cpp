#include "core/persistence/default_alias.h"

#include <QSysInfo>

QString defaultAlias()
{
    const QString hostName = QSysInfo::machineHostName();
    return hostName.isEmpty() ? kFallbackAlias : hostName;
}
