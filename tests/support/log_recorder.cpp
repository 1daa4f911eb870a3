#include "log_recorder.h"

#include "core/logging/logger.h"

using namespace Glintpane;

LogRecorder::LogRecorder()
{
    Logger::setListener([this](const LogRecord &record) {
        std::lock_guard lock(m_mutex);
        m_records.append(record);
    });
}

LogRecorder::~LogRecorder()
{
    Logger::setListener({});
}

QList<LogRecord> LogRecorder::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

QList<LogRecord> LogRecorder::records(const QString &loggerName, LogLevel level) const
{
    QList<LogRecord> found;
    for (const LogRecord &record : records()) {
        if (record.loggerName == loggerName && record.level == level)
            found.append(record);
    }
    return found;
}

QStringList LogRecorder::lines(const QString &loggerName, LogLevel level) const
{
    QStringList out;
    for (const LogRecord &record : records(loggerName, level))
        out << record.message + QStringLiteral(" | ") + record.error;
    return out;
}

void LogRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}
