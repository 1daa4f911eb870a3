#include "core/startup/app_arguments.h"

#include "core/logging/log_record_printer.h"
#include "core/logging/logger.h"

namespace Glintpane {

bool wantsVerboseLogging(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"));
}

bool wantsHiddenStart(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
}

void initLogging(const QStringList &arguments)
{
    Logger::setRootLevel(wantsVerboseLogging(arguments) ? LogLevel::All : LogLevel::Info);
    Logger::setListener(logRecordPrinter);
    Logger::installMessageHandler();
}

} // namespace Glintpane
