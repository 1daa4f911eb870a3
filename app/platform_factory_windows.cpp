#include "app/platform_factory.h"

#include "ui/desktop/autostart_service_windows.h"
#include "ui/desktop/firewall_service_windows.h"
#include "ui/desktop/sleep_watcher_windows.h"
#include "ui/desktop/tray_service_qt.h"
#include "ui/desktop/window_frame_brightness_windows.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace Glintpane {

// Capture, clipboard, the address source and DNS-SD have no Windows implementation
// yet; a Windows build fails to link until they do.

QStringList PlatformFactory::nativeCaptureChoices()
{
    return {};
}

int PlatformFactory::monitorCount()
{
    return static_cast<int>(QGuiApplication::screens().size());
}

// Qt's screens follow every change of the displays there.
std::unique_ptr<QObject> PlatformFactory::watchMonitorChanges(std::function<void()>)
{
    return nullptr;
}

bool PlatformFactory::isWaylandSession()
{
    return false;
}

std::unique_ptr<TrayService> PlatformFactory::trayService()
{
    return std::make_unique<TrayServiceQt>();
}

std::unique_ptr<AutostartService> PlatformFactory::autostartService()
{
    return std::make_unique<AutostartServiceWindows>(QCoreApplication::applicationName(),
                                                     QCoreApplication::applicationFilePath());
}

std::unique_ptr<FirewallService> PlatformFactory::firewallService()
{
    return std::make_unique<FirewallServiceWindows>();
}

std::unique_ptr<SleepWatcher> PlatformFactory::sleepWatcher()
{
    return std::make_unique<SleepWatcherWindows>();
}

std::unique_ptr<WindowFrameBrightness> PlatformFactory::windowFrameBrightness()
{
    return std::make_unique<WindowFrameBrightnessWindows>();
}

void PlatformFactory::chooseFileDialogs()
{
    // The platform's own dialogs are Qt's default here.
}

void PlatformFactory::raiseDescriptorLimit()
{
    // Windows has no such limit for sockets.
}

} // namespace Glintpane
