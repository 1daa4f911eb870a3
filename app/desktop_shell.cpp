#include "app/desktop_shell.h"

#include "app/peer_wiring.h"
#include "app/platform_factory.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/persistence/persistence_service.h"
#include "core/texts/text_lookup.h"
#include "ui/desktop/autostart_service.h"
#include "ui/desktop/autostart_sync.h"
#include "ui/desktop/sleep_watcher.h"
#include "ui/desktop/tray_service.h"
#include "ui/desktop/window_frame_brightness.h"
#include "ui/desktop/window_operations.h"
#include "ui/desktop/window_placement.h"
#include "ui/services/view_texts.h"

#include <exception>

namespace Glintpane {

namespace {

std::optional<Brightness> brightnessOf(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return Brightness::light;
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        break;
    }
    return std::nullopt;
}

} // namespace

DesktopShell::DesktopShell(QWindow &window, std::shared_ptr<PersistenceService> persistence,
                           const DiscoveryOperations &discovery)
    : m_window(window), m_persistence(std::move(persistence)), m_discovery(discovery),
      m_geometryStore(m_persistence), m_geometry(m_geometryStore)
{
}

// Read at the time of the call: discovery joins after the shell was made.
QCoro::Task<void> DesktopShell::announceExit() const
{
    co_await runIfGiven(m_discovery.announceExit);
}

QCoro::Task<void> DesktopShell::quickScan() const
{
    co_await runIfGiven(m_discovery.quickScan);
}

DesktopShell::~DesktopShell() = default;

void DesktopShell::prepareWindow(const QStringList &arguments)
{
    initTray();

    m_frame = PlatformFactory::windowFrameBrightness();
    m_brightness =
        std::make_unique<WindowBrightnessController>(m_window, *m_frame, [persistence = m_persistence] {
            return brightnessOf(persistence->getThemeMode());
        });
    m_brightness->applyThemeBrightness();

    restoreWindowGeometry(m_window, m_geometry);
    m_windowController = std::make_unique<MainWindowController>(
        m_window, &m_geometry,
        MainWindowHooks{
            .closeToTray = [persistence = m_persistence] { return persistence->getCloseToTray(); },
            .trayAvailable = [this] { return trayAvailable(); },
            .quitApp = [this] { quitApp(); }});

    applyStartupVisibility(m_window, startupVisibility(arguments, trayAvailable()));
}

void DesktopShell::initTray()
{
    try {
        m_tray = PlatformFactory::trayService();
        m_quitter = std::make_unique<AppQuitter>(m_tray.get(), [this] { return announceExit(); });
        m_trayController = std::make_unique<TrayController>(
            *m_tray, &m_window,
            [] {
                const Translations texts = translationsNoArgs();
                return TrayMenuTexts{
                    texts.text(QStringLiteral("tray.showApp")), texts.text(QStringLiteral("tray.quit")),
                    ViewTexts::isRightToLeft(currentAppLocale()) ? Qt::RightToLeft : Qt::LeftToRight};
            },
            [this] { quitApp(); });
        m_trayController->initTray();
    } catch (const std::exception &error) {
        Loggers::init().warning(QStringLiteral("Initializing tray failed: ") +
                                QString::fromUtf8(error.what()));
    }
    if (!m_quitter)
        m_quitter = std::make_unique<AppQuitter>(nullptr, [this] { return announceExit(); });
}

AutostartService &DesktopShell::autostart()
{
    if (!m_autostart)
        m_autostart = PlatformFactory::autostartService();
    return *m_autostart;
}

void DesktopShell::rebuildTray()
{
    // It logs its own failures.
    if (m_trayController)
        m_trayController->initTray();
}

void DesktopShell::scheduleAutostartSync()
{
    Glintpane::scheduleAutostartSync(
        autostart(), [persistence = m_persistence] { return persistence->getAutostart(); }, &m_window);
}

void DesktopShell::installSleepHandler()
{
    if (m_sleepWatcher)
        return;
    m_sleepHandler = std::make_unique<SleepEventHandler>([this] { return announceExit(); },
                                                         [this] { return quickScan(); });
    m_sleepWatcher = PlatformFactory::sleepWatcher();
    m_sleepWatcher->install(m_sleepHandler->handler());
}

bool DesktopShell::trayAvailable() const
{
    return m_tray && m_tray->isAvailable();
}

void DesktopShell::quitApp()
{
    // Not awaited: AppQuitter reports its own failures and ignores a second call.
    startLogged(m_quitter->quitApp(), Loggers::init(), QStringLiteral("Quitting failed"));
}

} // namespace Glintpane
