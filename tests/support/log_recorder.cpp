#include "support/log_recorder.h"

LogRecorder::LogRecorder()
{
    Logger::setListener([this](const LogRecord &record) { records.append(record); });
}

LogRecorder::~LogRecorder()
{
    Logger::setListener({});
}

QStringList LogRecorder::lines(const QString &logger, LogLevel level) const
{
    QStringList out;
    for (const LogRecord &record : records) {
        if (record.loggerName == logger && record.level == level)
            out << record.message + QStringLiteral(" | ") + record.error;
    }
    return out;
}
