#pragma once

#include "core/logging/log_level.h"

#include <QString>

#include <chrono>

namespace Glintpane {

// One line written through a named logger.
struct LogRecord
{
    LogLevel level = LogLevel::Info;
    QString message;
    QString loggerName;
    std::chrono::system_clock::time_point time;
    QString error;
    QString stackTrace;
};

} // namespace Glintpane
