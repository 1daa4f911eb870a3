#include "app/platform_factory.h"

#include "capture/platform/capture_service.h"
#include "capture/platform/capture_service_portal.h"
#include "capture/platform/capture_service_x11.h"
#include "capture/platform/clipboard_service_qt.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/monitor_changes_x11.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/dnssd/avahi_dns_sd.h"
#include "net/network_state/network_address_source_linux.h"
#include "ui/desktop/autostart_service_linux.h"
#include "ui/desktop/firewall_service.h"
#include "ui/desktop/sleep_watcher_linux.h"
#include "ui/desktop/tray_service_qt.h"
#include "ui/desktop/window_frame_brightness_x11.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <sys/resource.h>

namespace Glintpane {

QStringList PlatformFactory::nativeCaptureChoices()
{
    return {QStringLiteral("x11"), QStringLiteral("portal")};
}

std::unique_ptr<CaptureService> PlatformFactory::nativeCaptureService(const QString &choice)
{
    if (choice == QLatin1String("portal") || (choice.isEmpty() && isWaylandSession()))
        return std::make_unique<CaptureServicePortal>();
    return std::make_unique<CaptureServiceX11>();
}

int PlatformFactory::monitorCount()
{
    // The X server's own list: Qt's screens follow monitors defined at run time late or
    // not at all.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !isWaylandSession())
        return CaptureServiceX11::currentMonitorCount();
    return static_cast<int>(QGuiApplication::screens().size());
}

std::unique_ptr<QObject> PlatformFactory::watchMonitorChanges(std::function<void()> changed)
{
    // A Wayland compositor's outputs reach Qt's screens.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || isWaylandSession())
        return nullptr;
    try {
        auto watch = std::make_unique<MonitorChangesX11>();
        QObject::connect(watch.get(), &MonitorChangesX11::changed, watch.get(), std::move(changed));
        return watch;
    } catch (const CaptureError &error) {
        Loggers::captureService().warning(QStringLiteral("Monitors defined at run time will not be seen"),
                                          QString::fromUtf8(error.what()));
        return nullptr;
    }
}

bool PlatformFactory::isWaylandSession()
{
    const QString type = qEnvironmentVariable("XDG_SESSION_TYPE");
    if (type == QLatin1String("wayland"))
        return true;
    if (type == QLatin1String("x11") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    try {
        const DisplayConnectionX11 display;
        return display.isXwayland();
    } catch (const CaptureError &) {
        return true;
    }
}

void PlatformFactory::chooseFileDialogs()
{
    // The portal's theme keeps the desktop's own theme for everything but the dialogs. A
    // session without a desktop (a bare X server) keeps Qt's dialog rather than waiting
    // for a portal that nobody runs.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME") ||
        qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP") ||
        qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

void PlatformFactory::raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

std::unique_ptr<ClipboardService> PlatformFactory::nativeClipboardService()
{
    return std::make_unique<ClipboardServiceQt>();
}

std::unique_ptr<TrayService> PlatformFactory::trayService()
{
    return std::make_unique<TrayServiceQt>();
}

std::unique_ptr<AutostartService> PlatformFactory::autostartService()
{
    const QString name = QCoreApplication::applicationName();
    const QString desktopId = QGuiApplication::desktopFileName();
    // Before the launcher had an id, the entry was named after the application.
    QStringList formerIds;
    if (!desktopId.isEmpty() && desktopId != name)
        formerIds.append(name);
    return std::make_unique<AutostartServiceLinux>(desktopId.isEmpty() ? name : desktopId, name,
                                                   QCoreApplication::applicationFilePath(), formerIds);
}

// The desktop's own firewall (if any) is the user's to configure.
std::unique_ptr<FirewallService> PlatformFactory::firewallService()
{
    return std::make_unique<NoFirewallService>();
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

} // namespace Glintpane
