#include "core/startup/platform.h"

#include <QtGlobal>

namespace Glintpane {

OperatingSystem currentOperatingSystem()
{
#if defined(Q_OS_ANDROID)
    return OperatingSystem::android;
#elif defined(Q_OS_IOS)
    return OperatingSystem::ios;
#elif defined(Q_OS_MACOS)
    return OperatingSystem::macos;
#elif defined(Q_OS_WIN)
    return OperatingSystem::windows;
#else
    return OperatingSystem::linux;
#endif
}

bool isDesktop()
{
    return isPlatform({OperatingSystem::linux, OperatingSystem::windows, OperatingSystem::macos});
}

bool isMobile()
{
    return isPlatform({OperatingSystem::android, OperatingSystem::ios});
}

bool isPlatform(const QList<OperatingSystem> &systems)
{
    return systems.contains(currentOperatingSystem());
}

} // namespace Glintpane
