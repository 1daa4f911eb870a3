#pragma once

#include "core/records/enum_info.h"

#include <QObject>

// moc predefines the GNU macro `linux`, which would turn a value below into a number.
#ifdef Q_MOC_RUN
#undef linux
#endif

namespace Glintpane {

// The namespace gives the type its meta-object, so that views read its values by name.
namespace DeviceTypes {
Q_NAMESPACE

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
Q_ENUM_NS(DeviceType)

} // namespace DeviceTypes

using DeviceTypes::DeviceType;

template <> struct EnumInfo<DeviceType>
{
    static constexpr const char *typeName = "DeviceType";
    static constexpr std::array names{"android", "ios", "mac", "windows", "linux", "unknown", "thisDevice"};
    static constexpr DeviceType jsonFallback = DeviceType::unknown;
};

} // namespace Glintpane
