#pragma once

#include "core/logging/log_record.h"

#include <QString>

namespace Glintpane {

// The console form of a record: time, the bracketed level padded to 9 characters,
// the bracketed logger name and the message; error and stack trace on lines of
// their own. The returned text has no trailing newline.
QString formatLogRecord(const LogRecord &record);

// Prints a record's console form to standard output.
void logRecordPrinter(const LogRecord &record);

} // namespace Glintpane
