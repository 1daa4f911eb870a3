#include "app/view_feeds.h"

#include "app/desktop_shell.h"
#include "app/platform_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/platform/capture_service.h"
#include "capture/request/capture_page_actions.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/platform.h"
#include "core/state/container.h"
#include "core/texts/text_lookup.h"
#include "net/server/server_notifier.h"
#include "ui/app/app_ui.h"
#include "ui/pages/home_shell/home_tab_provider.h"

#include <QDesktopServices>

namespace Glintpane {

namespace {

void applySettings(Container &container, AppUi &ui, DesktopShell *desktop)
{
    const SettingsState settings = container.read(settingsProvider);
    const bool modeChanged = ui.theme.themeMode() != settings.themeMode;
    ui.theme.setThemeMode(settings.themeMode);
    ui.theme.setPrimaryColor(settings.primaryColor);
    ui.theme.setLocale(currentAppLocale());
    if (desktop && modeChanged)
        desktop->applyThemeBrightness();
}

} // namespace

void feedViewsFromSlots(Container &container, AppUi &ui, DesktopShell *desktop)
{
    applySettings(container, ui, desktop);
    container.listen(settingsProvider, &ui.theme,
                     [&container, &ui, desktop] { applySettings(container, ui, desktop); });

    const auto followServer = [&container, &ui] {
        ui.homeShell.setServerRunning(container.read(serverProvider).has_value());
    };
    followServer();
    container.listen(serverProvider, &ui.homeShell, followServer);

    ui.savedDevices.attach(container);
    ui.gallery.attach(container, container.notifier(galleryProvider).galleryDirectory(), DeviceType::linux);

    container.dispatchSync(homeTabProvider, SelectHomeTabAction{ui.homeShell.currentTab()});
    QObject::connect(
        &ui.homeShell, &HomeShellModel::homeTabSelected, &ui.homeShell,
        [&container](HomeTab tab) { container.dispatchSync(homeTabProvider, SelectHomeTabAction{tab}); });

    std::shared_ptr<CaptureService> captures = PlatformFactory::captureService();
    ui.capturePage.attach({.container = container,
                           .actions = std::make_shared<CapturePageActions>(container, std::move(captures)),
                           .desktop = isDesktop(),
                           .openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); }});
}

} // namespace Glintpane
