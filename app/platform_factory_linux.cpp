#include "app/platform_factory.h"

#include "capture/platform/capture_service_x11.h"
#include "capture/platform/clipboard_service_x11.h"
#include "net/dnssd/avahi_dns_sd.h"
#include "net/network_state/network_address_source_linux.h"
#include "ui/desktop/autostart_service_linux.h"
#include "ui/desktop/firewall_service.h"
#include "ui/desktop/sleep_watcher_linux.h"
#include "ui/desktop/tray_service_qt.h"
#include "ui/desktop/window_frame_brightness_x11.h"

#include <QDBusConnection>
#include <QGuiApplication>

std::unique_ptr<CaptureService> PlatformFactory::nativeCaptureService()
{
    return std::make_unique<CaptureServiceX11>();
}

std::unique_ptr<ClipboardService> PlatformFactory::nativeClipboardService()
{
    return std::make_unique<ClipboardServiceX11>();
}

std::unique_ptr<TrayService> PlatformFactory::trayService()
{
    return std::make_unique<TrayServiceQt>();
}

std::unique_ptr<AutostartService> PlatformFactory::autostartService()
{
    const QString name = QCoreApplication::applicationName();
    const QString desktopId = QGuiApplication::desktopFileName();
    return std::make_unique<AutostartServiceLinux>(desktopId.isEmpty() ? name : desktopId, name,
                                                   QCoreApplication::applicationFilePath());
}

// The desktop's own firewall (if any) is the user's to configure.
std::unique_ptr<FirewallService> PlatformFactory::firewallService()
{
    return nullptr;
}

std::unique_ptr<SleepWatcher> PlatformFactory::sleepWatcher()
{
    return std::make_unique<SleepWatcherLinux>(QDBusConnection::systemBus());
}

std::unique_ptr<WindowFrameBrightness> PlatformFactory::windowFrameBrightness()
{
    return std::make_unique<WindowFrameBrightnessX11>();
}

std::shared_ptr<NetworkAddressSource> PlatformFactory::networkAddressSource()
{
    return std::make_shared<NetworkAddressSourceLinux>();
}

std::unique_ptr<DnsSdPlatform> PlatformFactory::dnsSdPlatform()
{
    return std::make_unique<AvahiDnsSd>();
}
