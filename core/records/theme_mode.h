#pragma once

#include "core/records/enum_info.h"

namespace Glintpane {

// How the theme follows the system; stored by value name under "theme_mode".
enum class ThemeMode {
    system,
    light,
    dark,
};

template <> struct EnumInfo<ThemeMode>
{
    static constexpr const char *typeName = "ThemeMode";
    static constexpr std::array names{"system", "light", "dark"};
};

} // namespace Glintpane
