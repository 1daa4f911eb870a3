#pragma once

#include <concepts>

namespace Glintpane {

// Watchers are told of a new value only when it differs from the old one. Values that
// cannot be compared (services without equality) always count as different.
template <typename T> bool sameState(const T &a, const T &b)
{
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

} // namespace Glintpane
