#pragma once

#include <optional>

// The destinations of the home shell in their fixed order; the navigation
// controls use the positions 0 to 4 as indices.
enum class HomeTab { capture, gallery, devices, settings, about };

inline constexpr int homeTabCount = 5;

inline std::optional<HomeTab> homeTabAt(int index)
{
    if (index < 0 || index >= homeTabCount)
        return std::nullopt;
    return static_cast<HomeTab>(index);
}
