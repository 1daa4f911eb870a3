#pragma once

#include "core/records/enum_info.h"
#include "core/records/iso_date_time.h"
#include "core/records/nullable_arg.h"
#include "core/records/ordered_map.h"
#include "core/records/record_field.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>

namespace Glintpane {

// Equality, hash and text of the values that record fields hold, one rule per kind of
// value, recursing into nested records and collections.

template <typename T> inline constexpr bool isQList = false;
template <typename T> inline constexpr bool isQList<QList<T>> = true;

template <typename T> inline constexpr bool isQSet = false;
template <typename T> inline constexpr bool isQSet<QSet<T>> = true;

template <typename T> inline constexpr bool isTextKeyedMap = false;
template <typename T> inline constexpr bool isTextKeyedMap<QMap<QString, T>> = true;
template <typename T> inline constexpr bool isTextKeyedMap<OrderedMap<QString, T>> = true;

template <Record R> bool recordEquals(const R &a, const R &b);
template <Record R> size_t recordHash(const R &record, size_t seed);
template <Record R> QString recordText(const R &record);

inline size_t combineHash(size_t seed, size_t hash)
{
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// The one hash of null.
inline constexpr size_t kNullHash = 0x6e756c6cU;

template <typename T> bool valueEquals(const T &a, const T &b)
{
    if constexpr (isOptional<T>) {
        if (!a || !b)
            return !a && !b;
        return valueEquals(*a, *b);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        // The same instant and the same UTC flag.
        return a == b && (a.timeSpec() == Qt::UTC) == (b.timeSpec() == Qt::UTC);
    } else if constexpr (isQList<T>) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!valueEquals(a.at(i), b.at(i)))
                return false;
        }
        return true;
    } else if constexpr (Record<T>) {
        return recordEquals(a, b);
    } else {
        // Sets and maps compare by members in any order; handles by identity.
        return a == b;
    }
}

template <typename T> size_t valueHash(const T &value)
{
    if constexpr (isOptional<T>) {
        return value ? valueHash(*value) : kNullHash;
    } else if constexpr (isSharedPtr<T>) {
        return value ? qHash(value.get()) : kNullHash;
    } else if constexpr (std::is_enum_v<T>) {
        return qHash(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return combineHash(qHash(value.toMSecsSinceEpoch()), value.timeSpec() == Qt::UTC);
    } else if constexpr (isQList<T>) {
        size_t hash = 1;
        for (const auto &item : value)
            hash = combineHash(hash, valueHash(item));
        return hash;
    } else if constexpr (isQSet<T>) {
        size_t hash = 2; // a sum, so that the order does not matter
        for (const auto &item : value)
            hash += valueHash(item);
        return hash;
    } else if constexpr (isTextKeyedMap<T>) {
        size_t hash = 3;
        for (auto it = value.begin(); it != value.end(); ++it)
            hash += combineHash(qHash(it.key()), valueHash(it.value()));
        return hash;
    } else if constexpr (Record<T>) {
        return recordHash(value, 0);
    } else {
        return qHash(value);
    }
}

template <typename T> QString valueText(const T &value)
{
    const auto joined = [](const QStringList &parts, char open, char close) {
        return QLatin1Char(open) + parts.join(QStringLiteral(", ")) + QLatin1Char(close);
    };
    if constexpr (isOptional<T>) {
        return value ? valueText(*value) : QStringLiteral("null");
    } else if constexpr (isSharedPtr<T>) {
        return value ? QString::fromLatin1(T::element_type::handleName) : QStringLiteral("null");
    } else if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_same_v<T, quint32>) {
        // The one 32-bit unsigned field is an ARGB colour, which reads best in hex.
        return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
    } else if constexpr (std::is_integral_v<T>) {
        return QString::number(value);
    } else if constexpr (Enumeration<T>) {
        return enumText(value);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return isoUtcText(value);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        // Contents can be large and binary: only their length is shown.
        return QString::number(value.size());
    } else if constexpr (isQList<T> || isQSet<T>) {
        QStringList parts;
        for (const auto &item : value)
            parts.append(valueText(item));
        return isQList<T> ? joined(parts, '(', ')') : joined(parts, '{', '}');
    } else if constexpr (isTextKeyedMap<T>) {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it)
            parts.append(it.key() + QStringLiteral(": ") + valueText(it.value()));
        return joined(parts, '{', '}');
    } else {
        static_assert(Record<T>, "no text form for this field type");
        return recordText(value);
    }
}

} // namespace Glintpane
