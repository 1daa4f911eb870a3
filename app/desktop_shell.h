#pragma once

#include "app/persistence_window_geometry_store.h"
#include "ui/desktop/app_quitter.h"
#include "ui/desktop/main_window_controller.h"
#include "ui/desktop/sleep_event_handler.h"
#include "ui/desktop/tray_controller.h"
#include "ui/desktop/window_brightness_controller.h"
#include "ui/desktop/window_geometry_service.h"

#include <QStringList>
#include <QWindow>

#include <memory>

namespace Glintpane {

class AutostartService;
struct DiscoveryOperations;
class PersistenceService;

class SleepWatcher;
class TrayService;
class WindowFrameBrightness;

// The main window's life on the desktop: the tray icon and its menu, the frame's
// brightness, the saved geometry, the close button, quitting, the autostart entry
// and the power events. Made once, before the window is first shown.
class DesktopShell
{
public:
    // `discovery` is filled in once the container exists; it outlives the shell.
    DesktopShell(QWindow &window, std::shared_ptr<PersistenceService> persistence,
                 const DiscoveryOperations &discovery);
    ~DesktopShell();
    DesktopShell(const DesktopShell &) = delete;
    DesktopShell &operator=(const DesktopShell &) = delete;

    // Tray, frame brightness and geometry, then shows the window unless the arguments
    // ask for a hidden start.
    void prepareWindow(const QStringList &arguments);
    // 2 seconds from now the autostart entry follows the setting (the last start-up task).
    void scheduleAutostartSync();
    // The power events, handled from the end of the start-up tasks on.
    void installSleepHandler();

    // After the user changes the theme mode.
    void applyThemeBrightness() { m_brightness->applyThemeBrightness(); }
    bool trayAvailable() const;
    void quitApp();
    // The tray menu again, in the current language; failures are logged.
    void rebuildTray();
    // Made on first use, kept for the shell's life.
    AutostartService &autostart();

private:
    void initTray();
    QCoro::Task<void> announceExit() const;
    QCoro::Task<void> quickScan() const;

    QWindow &m_window;
    std::shared_ptr<PersistenceService> m_persistence;
    const DiscoveryOperations &m_discovery;
    PersistenceWindowGeometryStore m_geometryStore;
    WindowGeometryService m_geometry;
    std::unique_ptr<TrayService> m_tray;
    std::unique_ptr<WindowFrameBrightness> m_frame;
    std::unique_ptr<WindowBrightnessController> m_brightness;
    std::unique_ptr<AppQuitter> m_quitter;
    std::unique_ptr<TrayController> m_trayController;
    std::unique_ptr<MainWindowController> m_windowController;
    std::unique_ptr<AutostartService> m_autostart;
    std::unique_ptr<SleepWatcher> m_sleepWatcher;
    std::unique_ptr<SleepEventHandler> m_sleepHandler;
};

} // namespace Glintpane
