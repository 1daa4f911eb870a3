#include "ui/desktop/desktop_platform.h"

#include "ui/desktop/autostart_service_linux.h"
#include "ui/desktop/qt_tray_service.h"
#include "ui/desktop/sleep_watcher_linux.h"
#include "ui/desktop/window_frame_brightness_x11.h"

#include <QGuiApplication>

std::unique_ptr<TrayService> createTrayService()
{
    return std::make_unique<QtTrayService>();
}

std::unique_ptr<AutostartService> createAutostartService()
{
    const QString name = QCoreApplication::applicationName();
    const QString desktopId = QGuiApplication::desktopFileName();
    return std::make_unique<XdgAutostartService>(desktopId.isEmpty() ? name : desktopId, name,
                                                 QCoreApplication::applicationFilePath());
}

std::unique_ptr<SleepWatcher> createSleepWatcher()
{
    return std::make_unique<LinuxSleepWatcher>(QDBusConnection::systemBus());
}

std::unique_ptr<WindowFrameBrightness> createWindowFrameBrightness()
{
    return std::make_unique<X11WindowFrameBrightness>();
}
