#pragma once

#include "core/logging/logger.h"

#include <QList>

// Collects every log record while it lives; the listener is detached on destruction.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QList<LogRecord> records;

    // The records of one logger at one level, as "message | error" lines.
    QStringList lines(const QString &logger, LogLevel level = LogLevel::Warning) const;
};
