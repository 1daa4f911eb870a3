#pragma once

#include "core/logging/logger.h"

#include <QList>
#include <QStringList>

// Becomes the loggers' listener while it lives and keeps every record that passes the
// root level.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QList<LogRecord> records;

    QStringList messages(LogLevel level) const;
    QStringList warnings() const { return messages(LogLevel::Warning); }
    void clear() { records.clear(); }
};
