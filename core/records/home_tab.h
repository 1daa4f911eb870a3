#pragma once

#include "core/records/enum_info.h"

namespace Glintpane {

// The destinations of the home page; a switch by number takes the value at that index.
enum class HomeTab {
    capture,
    gallery,
    devices,
    settings,
    about,
};

template <> struct EnumInfo<HomeTab>
{
    static constexpr const char *typeName = "HomeTab";
    static constexpr std::array names{"capture", "gallery", "devices", "settings", "about"};
};

} // namespace Glintpane
