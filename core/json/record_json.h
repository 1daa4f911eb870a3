#pragma once

#include "core/json/json_codec.h"
#include "core/json/mapping_error.h"
#include "core/records/record_field.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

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

template <Record R> QByteArray toJsonText(const R &record)
{
    return QJsonDocument(toMap(record)).toJson(QJsonDocument::Compact);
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
