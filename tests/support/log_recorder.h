#pragma once

#include "core/logging/log_record.h"

#include <QList>
#include <mutex>

using namespace Glintpane;

// Collects every log record written while it lives (it is the loggers' one listener).
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QList<LogRecord> records() const;
    // The records of one logger at one level.
    QList<LogRecord> records(const QString &loggerName, LogLevel level) const;
    // The records of one logger at one level, as "message | error" lines.
    QStringList lines(const QString &loggerName, LogLevel level = LogLevel::Warning) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QList<LogRecord> m_records;
};
