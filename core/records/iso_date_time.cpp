#include "core/records/iso_date_time.h"

#include <cstdlib>

namespace Glintpane {

QString isoUtcText(const QDateTime &instant)
{
    const QDateTime utc = instant.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    const int year = date.year();
    QString yearText;
    if (year >= -9999 && year <= 9999)
        yearText = (year < 0 ? QStringLiteral("-") : QString()) +
                   QStringLiteral("%1").arg(std::abs(year), 4, 10, QLatin1Char('0'));
    else
        yearText = (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                   QStringLiteral("%1").arg(std::abs(year), 6, 10, QLatin1Char('0'));
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return yearText + QLatin1Char('-') + two(date.month()) + QLatin1Char('-') + two(date.day()) +
           QLatin1Char('T') + two(time.hour()) + QLatin1Char(':') + two(time.minute()) + QLatin1Char(':') +
           two(time.second()) + QLatin1Char('.') +
           QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')) + QLatin1Char('Z');
}

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::OffsetFromUTC)
        return parsed.toUTC();
    return parsed;
}

} // namespace Glintpane
