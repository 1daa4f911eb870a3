#pragma once

#include "core/records/enum_info.h"
#include "core/records/mapping_error.h"
#include "core/records/nullable_arg.h"
#include "core/records/ordered_map.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>

namespace Glintpane {

// The JSON form of each kind of field value. `decode` is given a value that is present
// and not null (missing keys and nulls are the field table's business) and converts
// values of another JSON type where the mapping rules allow it; failures throw a
// MappingError that the record layer completes with the path.
template <typename T> struct JsonCodec;

// Set for a record whose JSON form is written by hand (its JsonCodec specialisation)
// instead of from its field table.
template <typename T> inline constexpr bool hasOwnJsonForm = false;

// "a boolean", "an array", ... for the causes of errors.
QString jsonTypeName(const QJsonValue &value);

template <> struct JsonCodec<QString>
{
    static QJsonValue encode(const QString &value) { return value; }
    static QString decode(const QJsonValue &value);
};

template <> struct JsonCodec<qint64>
{
    static QJsonValue encode(qint64 value) { return value; }
    static qint64 decode(const QJsonValue &value);
};

template <> struct JsonCodec<quint32>
{
    static QJsonValue encode(quint32 value) { return qint64(value); }
    static quint32 decode(const QJsonValue &value);
};

template <> struct JsonCodec<bool>
{
    static QJsonValue encode(bool value) { return value; }
    static bool decode(const QJsonValue &value);
};

template <> struct JsonCodec<QDateTime>
{
    static QJsonValue encode(const QDateTime &value);
    static QDateTime decode(const QJsonValue &value);
};

// Bytes travel as an array of numbers from 0 to 255.
template <> struct JsonCodec<QByteArray>
{
    static QJsonValue encode(const QByteArray &value);
    static QByteArray decode(const QJsonValue &value);
};

// Enumerations with a JSON form go by value name and never fail to decode: an unknown
// name, or a value that is no text, reads as the fallback. The others have no JSON form.
template <Enumeration E> struct JsonCodec<E>
{
    static QJsonValue encode(E value)
    {
        if constexpr (JsonEnumeration<E>)
            return enumName(value);
        else
            throw noForm(MappingError::Step::encode);
    }
    static E decode(const QJsonValue &value)
    {
        if constexpr (JsonEnumeration<E>) {
            if (!value.isString())
                return EnumInfo<E>::jsonFallback;
            return enumFromName<E>(value.toString()).value_or(EnumInfo<E>::jsonFallback);
        } else {
            throw noForm(MappingError::Step::decode);
        }
    }

private:
    static MappingError noForm(MappingError::Step step)
    {
        return MappingError(step, QLatin1String(EnumInfo<E>::typeName) + QStringLiteral(" has no JSON form"));
    }
};

// Handles (a running server, an answer channel, a cancellation handle) have no JSON form.
template <typename H> struct JsonCodec<std::shared_ptr<H>>
{
    static QJsonValue encode(const std::shared_ptr<H> &) { throw noForm(MappingError::Step::encode); }
    static std::shared_ptr<H> decode(const QJsonValue &) { throw noForm(MappingError::Step::decode); }

private:
    static MappingError noForm(MappingError::Step step)
    {
        return MappingError(step, QStringLiteral("the handle ") + QLatin1String(H::handleName) +
                                      QStringLiteral(" has no JSON form"));
    }
};

// A value of any field type, null included.
template <typename T> QJsonValue encodeValue(const T &value)
{
    if constexpr (isOptional<T>)
        return value ? encodeValue(*value) : QJsonValue(QJsonValue::Null);
    else if constexpr (isSharedPtr<T>)
        return value ? JsonCodec<T>::encode(value) : QJsonValue(QJsonValue::Null);
    else
        return JsonCodec<T>::encode(value);
}

template <typename T> T decodeValue(const QJsonValue &json)
{
    const bool absent = json.isNull() || json.isUndefined();
    if constexpr (isOptional<T>) {
        if (absent)
            return std::nullopt;
        return JsonCodec<typename T::value_type>::decode(json);
    } else if constexpr (isSharedPtr<T>) {
        if (absent)
            return nullptr;
        return JsonCodec<T>::decode(json);
    } else {
        if (absent)
            throw MappingError(MappingError::Step::decode, QStringLiteral("null where a value is required"));
        return JsonCodec<T>::decode(json);
    }
}

template <typename T> struct JsonCodec<QList<T>>
{
    static QJsonValue encode(const QList<T> &list)
    {
        QJsonArray array;
        for (qsizetype i = 0; i < list.size(); ++i) {
            try {
                array.append(encodeValue(list.at(i)));
            } catch (const MappingError &error) {
                throw error.underIndex(i);
            }
        }
        return array;
    }
    static QList<T> decode(const QJsonValue &json)
    {
        if (!json.isArray())
            throw MappingError(MappingError::Step::decode,
                               QStringLiteral("expected an array, got ") + jsonTypeName(json));
        const QJsonArray array = json.toArray();
        QList<T> list;
        list.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                list.append(decodeValue<T>(array.at(i)));
            } catch (const MappingError &error) {
                throw error.underIndex(i);
            }
        }
        return list;
    }
};

// A set is written as an array in its iteration order; equal items read once.
template <typename T> struct JsonCodec<QSet<T>>
{
    static QJsonValue encode(const QSet<T> &set) { return JsonCodec<QList<T>>::encode(set.values()); }
    static QSet<T> decode(const QJsonValue &json)
    {
        const QList<T> list = JsonCodec<QList<T>>::decode(json);
        return QSet<T>(list.begin(), list.end());
    }
};

// Maps with text keys, sorted (QMap) or in insertion order (OrderedMap).
template <typename Map> struct TextKeyedMapCodec
{
    static QJsonValue encode(const Map &map)
    {
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it) {
            try {
                object.insert(it.key(), encodeValue(it.value()));
            } catch (const MappingError &error) {
                throw error.under(it.key());
            }
        }
        return object;
    }
    template <typename V> static Map decodeAs(const QJsonValue &json)
    {
        if (!json.isObject())
            throw MappingError(MappingError::Step::decode,
                               QStringLiteral("expected an object, got ") + jsonTypeName(json));
        const QJsonObject object = json.toObject();
        Map map;
        for (auto it = object.begin(); it != object.end(); ++it) {
            try {
                map.insert(it.key(), decodeValue<V>(it.value()));
            } catch (const MappingError &error) {
                throw error.under(it.key());
            }
        }
        return map;
    }
};

template <typename V> struct JsonCodec<QMap<QString, V>> : TextKeyedMapCodec<QMap<QString, V>>
{
    static QMap<QString, V> decode(const QJsonValue &json)
    {
        return TextKeyedMapCodec<QMap<QString, V>>::template decodeAs<V>(json);
    }
};

template <typename V> struct JsonCodec<OrderedMap<QString, V>> : TextKeyedMapCodec<OrderedMap<QString, V>>
{
    static OrderedMap<QString, V> decode(const QJsonValue &json)
    {
        return TextKeyedMapCodec<OrderedMap<QString, V>>::template decodeAs<V>(json);
    }
};

} // namespace Glintpane
