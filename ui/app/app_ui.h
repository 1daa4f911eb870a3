#pragma once

#include "ui/gallery/gallery_page_model.h"
#include "ui/pages/capture_page_view_model.h"
#include "ui/theme/theme_controller.h"
#include "ui/viewmodels/app_navigator.h"
#include "ui/viewmodels/home_shell_model.h"
#include "ui/viewmodels/root_page_model.h"
#include "ui/viewmodels/saved_devices_model.h"
#include "ui/viewmodels/screen_services.h"
#include "ui/viewmodels/settings_page_model.h"
#include "ui/viewmodels/snack_bar_host.h"
#include "ui/viewmodels/view_texts.h"
#include "ui/viewmodels/welcome_page_model.h"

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
    CapturePageViewModel capturePage;
    SettingsPageModel settingsPage;
    WelcomePageModel welcome;

    static QUrl mainView();
};
