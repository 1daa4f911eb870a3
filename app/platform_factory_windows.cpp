#include "ui/desktop/desktop_platform.h"

#include "ui/desktop/autostart_service_windows.h"
#include "ui/desktop/qt_tray_service.h"
#include "ui/desktop/sleep_watcher_windows.h"
#include "ui/desktop/window_frame_brightness_windows.h"

#include <QCoreApplication>

std::unique_ptr<TrayService> createTrayService()
{
    return std::make_unique<QtTrayService>();
}

std::unique_ptr<AutostartService> createAutostartService()
{
    return std::make_unique<RunKeyAutostartService>(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationFilePath());
}

std::unique_ptr<SleepWatcher> createSleepWatcher()
{
    return std::make_unique<PowerBroadcastSleepWatcher>();
}

std::unique_ptr<WindowFrameBrightness> createWindowFrameBrightness()
{
    return std::make_unique<DwmWindowFrameBrightness>();
}
