#pragma once

#include "core/records/record_field.h"
#include "core/records/record_values.h"

#include <QString>
#include <QStringList>

#include <functional>

// Records are immutable values: plain structs whose holders never change them in place.
// A change builds a new record with copyWith, which shares every unchanged field
// (collections are implicitly shared). Declaring one:
//
//   struct LogEntry
//   {
//       QDateTime timestamp{};
//       QString log{};
//
//       struct Changes              // one copy-with parameter per field, in table order
//       {
//           std::optional<QDateTime> timestamp{};   // may not be null: nullopt keeps it
//           std::optional<QString> log{};
//       };
//
//       RECORD(LogEntry)
//       static const auto &fields()
//       {
//           static const auto table = std::tuple{RECORD_FIELD(timestamp), RECORD_FIELD(log)};
//           return table;
//       }
//   };
//
// Every member has an initializer ({} at least) so that designated initializers may
// leave members out without a missing-initializer warning. The build checks the three
// lists against each other (fieldTableIsComplete, record_field.h): a member without a
// row, a row out of the members' order, or a Changes parameter without a row fails the
// record's first comparison, copy or encoding.
//
// A nullable field is a std::optional (or a std::shared_ptr for a handle) and its
// parameter a NullableArg: left out (or notGiven) keeps the old value, std::nullopt
// clears it (nullptr too, for a handle), anything else replaces it. Parameters are
// given by designated initializers in table order:
//
//   const FavoriteDevice device{.id = id, .fingerprint = fp, .ip = ip, .port = 41283, ...};
//   device.copyWith({.port = 41284, .pairId = std::nullopt, .monitor = 1});
//
// Every record gets field-wise ==, qHash (so it can key a QHash) and std::hash, a text
// form `toString()` ("LogEntry(timestamp: ..., log: ...)"), and its JSON mapping through
// the same table (core/json/record_json.h: toMap, fromMap, toJsonText, fromJsonText).

// One row of the field table: name, member and copy-with parameter share one spelling.
#define RECORD_FIELD(member) makeField(#member, &Self::member, &Self::Changes::member)
// A field that copyWith offers no parameter for.
#define RECORD_FIXED_FIELD(member)                                                                           \
    Field<Self, decltype(Self::member), Self::Changes, false>                                                \
    {                                                                                                        \
#member, &Self::member, nullptr, std::nullopt                                                        \
    }

// The members are templates only so that their bodies are compiled after the field
// table, whose type is deduced further down the struct.
#define RECORD(Name)                                                                                         \
    using Self = Name;                                                                                       \
    static constexpr const char *recordName = #Name;                                                         \
    Name copyWith() const                                                                                    \
    {                                                                                                        \
        return *this;                                                                                        \
    }                                                                                                        \
    template <typename S = Name> S copyWith(const typename S::Changes &changes) const                        \
    {                                                                                                        \
        return applyChanges<S>(*this, changes);                                                              \
    }                                                                                                        \
    template <typename S = Name> QString toString() const                                                    \
    {                                                                                                        \
        return recordText<S>(*this);                                                                         \
    }

namespace Glintpane {

template <Record R> R applyChanges(const R &old, const typename R::Changes &changes)
{
    R copy = old;
    forEachField<R>([&](const auto &field) {
        if (field.change)
            copy.*field.member = applyCopyArg(old.*field.member, changes.*field.change);
    });
    return copy;
}

template <Record R> bool recordEquals(const R &a, const R &b)
{
    if (&a == &b)
        return true;
    return allFields<R>(
        [&](const auto &field) { return !field.compared || valueEquals(a.*field.member, b.*field.member); });
}

template <Record R> size_t recordHash(const R &record, size_t seed)
{
    size_t hash = combineHash(seed, qHash(QLatin1String(R::recordName)));
    forEachField<R>([&](const auto &field) {
        if (field.compared)
            hash = combineHash(hash, valueHash(record.*field.member));
    });
    return hash;
}

template <Record R> QString recordText(const R &record)
{
    QStringList parts;
    forEachField<R>([&](const auto &field) {
        if (!field.shownInText)
            return;
        const QString value =
            field.redactedInText ? QStringLiteral("<redacted>") : valueText(record.*field.member);
        parts.append(QLatin1String(field.name) + QStringLiteral(": ") + value);
    });
    return QLatin1String(R::recordName) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

template <Record R> bool operator==(const R &a, const R &b)
{
    return recordEquals(a, b);
}

template <Record R> size_t qHash(const R &record, size_t seed = 0) noexcept
{
    return recordHash(record, seed);
}

} // namespace Glintpane

template <Glintpane::Record R> struct std::hash<R>
{
    size_t operator()(const R &record) const noexcept { return Glintpane::recordHash(record, 0); }
};
