#pragma once

#include <QString>

namespace Glintpane {

// Levels by value; records below the root level are dropped.
enum class LogLevel : int {
    All = 0,
    Fine = 500,
    Info = 800,
    Warning = 900,
};

QString logLevelName(LogLevel level);

} // namespace Glintpane
