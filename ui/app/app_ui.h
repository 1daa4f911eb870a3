#pragma once

#include "ui/pages/capture/capture_page_model.h"
#include "ui/pages/devices/saved_devices_model.h"
#include "ui/pages/gallery/gallery_page_model.h"
#include "ui/pages/home_shell/home_shell_model.h"
#include "ui/pages/root/root_page_model.h"
#include "ui/pages/settings/settings_page_model.h"
#include "ui/pages/welcome/welcome_page_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"
#include "ui/theme/theme_controller.h"

namespace Glintpane {

class BoolStore;

// The application-wide objects of the views, made once and handed to QML as its
// singletons: theme, texts, navigator, snack bars, root page, home shell, the
// capture page, the devices page and the Gallery.
class AppUi
{
public:
    explicit AppUi(BoolStore &store);
    ~AppUi();
    AppUi(const AppUi &) = delete;
    AppUi &operator=(const AppUi &) = delete;

    ThemeController theme;
    ViewTexts texts;
    AppNavigator navigator;
    SnackBarHost snackBars;
    ScreenServices services;
    RootPageModel rootPage;
    HomeShellModel homeShell;
    SavedDevicesModel savedDevices;
    GalleryPageModel gallery;
    CapturePageModel capturePage;
    SettingsPageModel settingsPage;
    WelcomePageModel welcome;

    static QUrl mainView();
};

} // namespace Glintpane
