#pragma once

#include "core/records/enum_info.h"

// The kind of a device. The index is binding: it is the bit of the type in the
// "hide_device_types" bit set and its place in the translated list of type names.
enum class DeviceType {
    android,
    ios,
    mac,
    windows,
    linux,
    unknown,
    thisDevice,
};

template <> struct EnumInfo<DeviceType>
{
    static constexpr const char *typeName = "DeviceType";
    static constexpr std::array names{"android", "ios", "mac", "windows", "linux", "unknown", "thisDevice"};
    static constexpr DeviceType jsonFallback = DeviceType::unknown;
};
