#include "core/logging/log_record_printer.h"

#include <QDateTime>

#include <cstdio>

namespace Glintpane {

QString formatLogRecord(const LogRecord &record)
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(record.time.time_since_epoch()).count();
    const qint64 millis = sinceEpoch / 1000;
    const int micros = static_cast<int>(sinceEpoch % 1000);
    QString time = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (micros != 0)
        time += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));

    QString line = time + QLatin1Char(' ') +
                   (QLatin1Char('[') + logLevelName(record.level) + QLatin1Char(']'))
                       .rightJustified(9, QLatin1Char(' ')) +
                   QStringLiteral(" [") + record.loggerName + QStringLiteral("] ") + record.message;
    if (!record.error.isEmpty())
        line += QLatin1Char('\n') + record.error;
    if (!record.stackTrace.isEmpty())
        line += QLatin1Char('\n') + record.stackTrace;
    return line;
}

void logRecordPrinter(const LogRecord &record)
{
    const QByteArray text = formatLogRecord(record).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace Glintpane
