#pragma once

#include "core/records/nullable_arg.h"

#include <concepts>
#include <optional>
#include <tuple>
#include <utility>

namespace Glintpane {

// One row of a record's field table. The table order is the order of the keys in the
// JSON map, of the fields in the text form and of the comparison in equality and hash.
// The JSON key of every field is its name.
template <typename R, typename T, typename C> struct Field
{
    using Record = R;
    using Value = T;

    const char *name;
    T R::*member;
    CopyArg<T> C::*change = nullptr; // null: copyWith offers no parameter for this field
    std::optional<T> whenAbsent;     // set: the key is optional and reads as this when missing or null
    bool shownInText = true;
    bool redactedInText = false;
    bool compared = true; // takes part in equality and hash

    Field orDefault(T value) const
    {
        Field copy = *this;
        copy.whenAbsent = std::move(value);
        return copy;
    }
    Field hiddenInText() const
    {
        Field copy = *this;
        copy.shownInText = false;
        return copy;
    }
    Field redacted() const
    {
        Field copy = *this;
        copy.redactedInText = true;
        return copy;
    }
    Field notCompared() const
    {
        Field copy = *this;
        copy.compared = false;
        return copy;
    }
};

template <typename R, typename T, typename C>
Field<R, T, C> makeField(const char *name, T R::*member, CopyArg<T> C::*change)
{
    return Field<R, T, C>{name, member, change, std::nullopt};
}

// A record is a plain struct with a `Changes` struct (the copy-with parameters), a
// record name and a field table; see record.h for how one is declared.
template <typename R>
concept Record = requires
{
    typename R::Changes;
    {
        R::recordName
        } -> std::convertible_to<const char *>;
    R::fields();
};

template <Record R, typename F> void forEachField(F &&visit)
{
    std::apply([&](const auto &...field) { (visit(field), ...); }, R::fields());
}

// True when every visit is true; stops at the first false.
template <Record R, typename F> bool allFields(F &&test)
{
    return std::apply([&](const auto &...field) { return (test(field) && ...); }, R::fields());
}

} // namespace Glintpane
