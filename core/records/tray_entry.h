#pragma once

#include "core/records/enum_info.h"

namespace Glintpane {

// The entries of the tray menu; an entry's key is the value name.
enum class TrayEntry {
    open,
    close,
};

template <> struct EnumInfo<TrayEntry>
{
    static constexpr const char *typeName = "TrayEntry";
    static constexpr std::array names{"open", "close"};
};

} // namespace Glintpane
