#pragma once

#include <type_traits>
#include <utility>

namespace Glintpane {

namespace aggregate_members_detail {

// Converts to any member type: it stands for one more initializer.
struct AnyMember
{
    template <typename T> operator T &() const &&;
    template <typename T> operator T &&() const &&;
};

} // namespace aggregate_members_detail

// True when the aggregate T is brace-initialized by one value of each of `Values`, in
// order, and has no member after them. Values of the members' own types are the
// initializers, so no conversion is tried but for the one past the end.
template <typename T, typename... Values> constexpr bool aggregateMembersAre()
{
    if constexpr (!std::is_aggregate_v<T>)
        return false;
    else
        return requires
        {
            T{std::declval<Values>()...};
        }
    &&!requires
    {
        T{std::declval<Values>()..., aggregate_members_detail::AnyMember{}};
    };
}

} // namespace Glintpane
