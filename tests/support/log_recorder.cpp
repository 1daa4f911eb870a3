#include "support/log_recorder.h"

LogRecorder::LogRecorder()
{
    Logger::setListener([this](const LogRecord &record) { records.append(record); });
}

LogRecorder::~LogRecorder()
{
    Logger::setListener({});
}

QStringList LogRecorder::messages(LogLevel level) const
{
    QStringList texts;
    for (const LogRecord &record : records) {
        if (record.level == level)
            texts.append(record.message);
    }
    return texts;
}
