#pragma once

#include <QLoggingCategory>
#include <QString>

#include "core/logging/log_level.h"

namespace Glintpane {

// The Qt logging category of a named logger: the category carries the logger's name
// as it stands ("Server"), so QT_LOGGING_RULES="Server.debug=true" reaches it. Fine
// is Qt's debug level, information its info level and warnings its warning level.
const QLoggingCategory &logCategory(const QString &loggerName);

QtMsgType qtMessageType(LogLevel level);
LogLevel logLevelOf(QtMsgType type);

} // namespace Glintpane
