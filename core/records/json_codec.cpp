#include "core/records/json_codec.h"

#include "core/records/iso_date_time.h"

#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace Glintpane {

namespace {

MappingError decodeError(const QString &cause)
{
    return MappingError(MappingError::Step::decode, cause);
}

MappingError wrongType(const char *expected, const QJsonValue &value)
{
    return decodeError(
        QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), jsonTypeName(value)));
}

// A JSON number as an integer: exact when it has no fraction, else cut toward zero.
std::optional<qint64> integerOf(const QJsonValue &number)
{
    // Qt keeps integral numbers as 64-bit integers; toInteger gives the default only
    // for numbers with a fraction, which two different defaults tell apart.
    const qint64 exact = number.toInteger(0);
    if (exact == number.toInteger(1))
        return exact;
    const double truncated = std::trunc(number.toDouble());
    // 2^63 is exactly representable; anything at or past it is out of range.
    if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

std::optional<qint64> integerOfText(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return whole;
    const double decimal = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return integerOf(QJsonValue(decimal));
}

} // namespace

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QString JsonCodec<QString>::decode(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const qint64 exact = value.toInteger(0);
        if (exact == value.toInteger(1))
            return QString::number(exact);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        throw wrongType("a text", value);
    }
}

qint64 JsonCodec<qint64>::decode(const QJsonValue &value)
{
    if (value.isDouble()) {
        if (const auto integer = integerOf(value))
            return *integer;
        throw decodeError(QStringLiteral("the number is out of the integer range"));
    }
    if (value.isString()) {
        if (const auto integer = integerOfText(value.toString()))
            return *integer;
        throw decodeError(QStringLiteral("the text \"%1\" is no number").arg(value.toString()));
    }
    throw wrongType("an integer", value);
}

quint32 JsonCodec<quint32>::decode(const QJsonValue &value)
{
    const qint64 integer = JsonCodec<qint64>::decode(value);
    if (integer < 0 || integer > std::numeric_limits<quint32>::max())
        throw decodeError(QStringLiteral("%1 is out of the 32-bit unsigned range").arg(integer));
    return static_cast<quint32>(integer);
}

bool JsonCodec<bool>::decode(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    // Only the text "true" is true: "1" and "yes" are not.
    return value.isString() && value.toString() == QLatin1String("true");
}

QJsonValue JsonCodec<QDateTime>::encode(const QDateTime &value)
{
    if (!value.isValid())
        throw MappingError(MappingError::Step::encode, QStringLiteral("the date-time is not valid"));
    return isoUtcText(value);
}

QDateTime JsonCodec<QDateTime>::decode(const QJsonValue &value)
{
    if (value.isString()) {
        if (const auto parsed = parseIsoDateTime(value.toString()))
            return *parsed;
        throw decodeError(QStringLiteral("the text \"%1\" is no ISO-8601 date-time").arg(value.toString()));
    }
    if (value.isDouble()) {
        if (const auto millis = integerOf(value))
            return QDateTime::fromMSecsSinceEpoch(*millis, Qt::LocalTime);
        throw decodeError(QStringLiteral("the number is out of the date-time range"));
    }
    throw wrongType("a date-time", value);
}

QJsonValue JsonCodec<QByteArray>::encode(const QByteArray &value)
{
    QJsonArray array;
    for (const char byte : value)
        array.append(static_cast<unsigned char>(byte));
    return array;
}

QByteArray JsonCodec<QByteArray>::decode(const QJsonValue &value)
{
    if (!value.isArray())
        throw wrongType("an array of bytes", value);
    QByteArray bytes;
    for (const QJsonValue item : value.toArray()) {
        const qint64 byte = item.toInteger(-1);
        if (!item.isDouble() || byte < 0 || byte > 255)
            throw decodeError(
                QStringLiteral("a byte array holds something other than numbers from 0 to 255"));
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace Glintpane
