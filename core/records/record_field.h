#pragma once

#include "core/records/aggregate_members.h"
#include "core/records/nullable_arg.h"

#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Glintpane {

// One row of a record's field table. The table order is the order of the keys in the
// JSON map, of the fields in the text form and of the comparison in equality and hash.
// The JSON key of every field is its name. A fixed field (`Changeable` false) has no
// copy-with parameter.
template <typename R, typename T, typename C, bool Changeable = true> struct Field
{
    using Record = R;
    using Value = T;
    static constexpr bool changeable = Changeable;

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

namespace record_field_detail {

template <typename R, typename... F> constexpr bool coversMembers(std::type_identity<std::tuple<F...>>)
{
    return aggregateMembersAre<R, typename F::Value...>();
}

template <typename R, typename... F> constexpr bool coversChanges(std::type_identity<std::tuple<F...>>)
{
    // The parameters of the fixed rows are left out by a filter of the row list.
    return [] {
        using Changeable = decltype(std::tuple_cat(
            std::conditional_t<F::changeable, std::tuple<CopyArg<typename F::Value>>, std::tuple<>>{}...));
        return []<typename... A>(std::type_identity<std::tuple<A...>>) {
            return aggregateMembersAre<typename R::Changes, A...>();
        }(std::type_identity<Changeable>{});
    }();
}

} // namespace record_field_detail

// True when the field table has a row for every member of R, in the members' order, and
// `Changes` a parameter for every row that is not fixed and nothing more. A member left
// out of the table would silently drop out of equality, hashing, the JSON form and
// copy-with.
template <Record R> constexpr bool fieldTableIsComplete()
{
    using Table = std::remove_cvref_t<decltype(R::fields())>;
    return record_field_detail::coversMembers<R>(std::type_identity<Table>{}) &&
           record_field_detail::coversChanges<R>(std::type_identity<Table>{});
}

template <Record R> constexpr void checkFieldTable()
{
    static_assert(fieldTableIsComplete<R>(),
                  "the field table must list every member of the record, and Changes hold one parameter "
                  "for each row that is not fixed");
}

template <Record R, typename F> void forEachField(F &&visit)
{
    checkFieldTable<R>();
    std::apply([&](const auto &...field) { (visit(field), ...); }, R::fields());
}

// True when every visit is true; stops at the first false.
template <Record R, typename F> bool allFields(F &&test)
{
    checkFieldTable<R>();
    return std::apply([&](const auto &...field) { return (test(field) && ...); }, R::fields());
}

} // namespace Glintpane
