#include "core/startup/device_info.h"

#include "core/startup/platform.h"

namespace Glintpane {

DeviceType platformDeviceType()
{
    switch (currentOperatingSystem()) {
    case OperatingSystem::android:
        return DeviceType::android;
    case OperatingSystem::ios:
        return DeviceType::ios;
    case OperatingSystem::macos:
        return DeviceType::mac;
    case OperatingSystem::windows:
        return DeviceType::windows;
    case OperatingSystem::linux:
        return DeviceType::linux;
    }
    return DeviceType::unknown;
}

namespace {

QString platformDeviceModel()
{
    switch (currentOperatingSystem()) {
    case OperatingSystem::android:
        return QStringLiteral("Android");
    case OperatingSystem::ios:
        return QStringLiteral("iOS");
    case OperatingSystem::macos:
        return QStringLiteral("macOS");
    case OperatingSystem::windows:
        return QStringLiteral("Windows");
    case OperatingSystem::linux:
        return QStringLiteral("Linux");
    }
    return {};
}

} // namespace

DeviceInfo readPlatformDeviceInfo(int displayCount)
{
    DeviceInfo info{platformDeviceType(), platformDeviceModel(), std::nullopt};
    if (isDesktop())
        info.monitorCount = displayCount;
    return info;
}

} // namespace Glintpane
