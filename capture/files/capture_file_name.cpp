#include "capture/files/capture_file_name.h"

namespace Glintpane {

QString timestampedFileName(const QString &prefix, const QString &extension, const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return prefix + QLatin1Char('_') + QString::number(date.year()) + QLatin1Char('-') +
           twoDigits(date.month()) + QLatin1Char('-') + twoDigits(date.day()) + QLatin1Char('_') +
           twoDigits(clock.hour()) + QLatin1Char('.') + twoDigits(clock.minute()) + QLatin1Char('.') +
           twoDigits(clock.second()) + QLatin1Char('.') + extension;
}

QString captureFileName(const QDateTime &time)
{
    return timestampedFileName(QStringLiteral("Screenshot"), QStringLiteral("png"), time);
}

} // namespace Glintpane
