#pragma once

#include "core/records/json_codec.h"
#include "core/records/mapping_error.h"
#include "core/records/record_field.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <utility>

namespace Glintpane {

// The JSON map of every record, built from its field table. Encoding writes every key
// in table order, null fields as JSON null. Decoding takes a JSON object; for each
// field a missing key and null are alike: an optional key gives its default, a
// nullable field null, any other field fails; present values are converted by the
// field type's codec. Keys outside the table are ignored.
//
//   QJsonObject map = toMap(device);
//   FavoriteDevice device = fromMap<FavoriteDevice>(map);            // throws MappingError
//   QByteArray text = toJsonText(device);                            // compact JSON text
//   FavoriteDevice again = fromJsonText<FavoriteDevice>(text);
template <Record R> struct JsonCodec<R>
{
    static QJsonValue encode(const R &record)
    {
        QJsonObject object;
        forEachField<R>([&](const auto &field) {
            try {
                object.insert(QLatin1String(field.name), encodeValue(record.*field.member));
            } catch (const MappingError &error) {
                throw error.under(QLatin1String(field.name));
            }
        });
        return object;
    }

    static R decode(const QJsonValue &json)
    {
        if (!json.isObject())
            throw MappingError(MappingError::Step::decode,
                               QStringLiteral("expected an object, got ") + jsonTypeName(json));
        const QJsonObject object = json.toObject();
        R record;
        forEachField<R>([&](const auto &field) {
            using T = typename std::remove_cvref_t<decltype(field)>::Value;
            const QJsonValue value = object.value(QLatin1String(field.name));
            if (value.isUndefined() || value.isNull()) {
                if (field.whenAbsent)
                    record.*field.member = *field.whenAbsent;
                else if constexpr (isNullableField<T>)
                    record.*field.member = T{};
                else
                    throw MappingError(MappingError::Step::decode, QStringLiteral("the key is missing"),
                                       {QLatin1String(field.name)});
                return;
            }
            try {
                record.*field.member = decodeValue<T>(value);
            } catch (const MappingError &error) {
                throw error.under(QLatin1String(field.name));
            }
        });
        return record;
    }
};

template <Record R> QJsonObject toMap(const R &record)
{
    try {
        return JsonCodec<R>::encode(record).toObject();
    } catch (const MappingError &error) {
        throw error.under(QLatin1String(R::recordName));
    }
}

template <Record R> R fromMap(const QJsonValue &json)
{
    try {
        return JsonCodec<R>::decode(json);
    } catch (const MappingError &error) {
        throw error.under(QLatin1String(R::recordName));
    }
}

// A JSON text keeps the keys of each record in its field table's order (QJsonObject
// would sort them), and a map's keys in the map's own order.
namespace json_text {

template <typename T> inline constexpr bool isSequence = false;
template <typename T> inline constexpr bool isSequence<QList<T>> = true;
template <typename T> inline constexpr bool isSequence<QSet<T>> = true;
template <typename T> inline constexpr bool isTextMap = false;
template <typename V> inline constexpr bool isTextMap<QMap<QString, V>> = true;
template <typename V> inline constexpr bool isTextMap<OrderedMap<QString, V>> = true;

// A value that has no keys of its own, in Qt's compact JSON form.
void appendPlain(QByteArray &out, const QJsonValue &value);
void appendKey(QByteArray &out, const QString &key);

template <typename T> void append(QByteArray &out, const T &value);

template <Record R> void appendRecord(QByteArray &out, const R &record)
{
    bool first = true;
    out += '{';
    if constexpr (hasOwnJsonForm<R>) {
        // The hand-written form may leave keys out; those it writes follow the table.
        const QJsonObject object = JsonCodec<R>::encode(record).toObject();
        forEachField<R>([&](const auto &field) {
            const QString key = QLatin1String(field.name);
            if (!object.contains(key))
                return;
            if (!std::exchange(first, false))
                out += ',';
            appendKey(out, key);
            appendPlain(out, object.value(key));
        });
    } else {
        forEachField<R>([&](const auto &field) {
            if (!std::exchange(first, false))
                out += ',';
            appendKey(out, QLatin1String(field.name));
            try {
                append(out, record.*field.member);
            } catch (const MappingError &error) {
                throw error.under(QLatin1String(field.name));
            }
        });
    }
    out += '}';
}

template <typename T> void append(QByteArray &out, const T &value)
{
    if constexpr (isOptional<T>) {
        if (value)
            append(out, *value);
        else
            out += "null";
    } else if constexpr (Record<T>) {
        appendRecord(out, value);
    } else if constexpr (isSequence<T>) {
        out += '[';
        qsizetype index = 0;
        for (const auto &item : value) {
            if (index > 0)
                out += ',';
            try {
                append(out, item);
            } catch (const MappingError &error) {
                throw error.underIndex(index);
            }
            ++index;
        }
        out += ']';
    } else if constexpr (isTextMap<T>) {
        out += '{';
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin())
                out += ',';
            appendKey(out, it.key());
            try {
                append(out, it.value());
            } catch (const MappingError &error) {
                throw error.under(it.key());
            }
        }
        out += '}';
    } else {
        appendPlain(out, encodeValue(value));
    }
}

} // namespace json_text

template <Record R> QByteArray toJsonText(const R &record)
{
    QByteArray text;
    try {
        json_text::appendRecord(text, record);
    } catch (const MappingError &error) {
        throw error.under(QLatin1String(R::recordName));
    }
    return text;
}

template <Record R> R fromJsonText(const QByteArray &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw MappingError(MappingError::Step::decode,
                           QStringLiteral("not a JSON text: ") + parseError.errorString(),
                           {QLatin1String(R::recordName)});
    if (!document.isObject())
        throw MappingError(MappingError::Step::decode, QStringLiteral("expected an object"),
                           {QLatin1String(R::recordName)});
    return fromMap<R>(document.object());
}

} // namespace Glintpane
