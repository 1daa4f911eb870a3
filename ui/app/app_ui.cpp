#include "ui/app/app_ui.h"

namespace Glintpane {

AppUi::AppUi(BoolStore &store)
    : theme(nullptr), texts(nullptr), navigator(nullptr), snackBars(nullptr),
      services(navigator, snackBars, texts), rootPage(store), homeShell(services, texts),
      savedDevices(services), gallery(services), capturePage(nullptr), settingsPage(services, texts),
      welcome(nullptr)
{
    ThemeController::installShared(&theme);
    ViewTexts::installShared(&texts);
    AppNavigator::installShared(&navigator);
    SnackBarHost::installShared(&snackBars);
    RootPageModel::installShared(&rootPage);
    HomeShellModel::installShared(&homeShell);
    SavedDevicesModel::installShared(&savedDevices);
    GalleryPageModel::installShared(&gallery);
    CapturePageModel::installShared(&capturePage);
    SettingsPageModel::installShared(&settingsPage);
    WelcomePageModel::installShared(&welcome);
}

AppUi::~AppUi()
{
    ThemeController::installShared(nullptr);
    ViewTexts::installShared(nullptr);
    AppNavigator::installShared(nullptr);
    SnackBarHost::installShared(nullptr);
    RootPageModel::installShared(nullptr);
    HomeShellModel::installShared(nullptr);
    SavedDevicesModel::installShared(nullptr);
    GalleryPageModel::installShared(nullptr);
    CapturePageModel::installShared(nullptr);
    SettingsPageModel::installShared(nullptr);
    WelcomePageModel::installShared(nullptr);
}

QUrl AppUi::mainView()
{
    return ScreenServices::viewUrl(QStringLiteral("Main.qml"));
}

} // namespace Glintpane
