#pragma once

#include "core/services/user_interface_services.h"

#include <QList>
#include <QStringList>

using namespace Glintpane;

// Records what the code under test asks of the user interface, and answers as told.
// Each request is one line: "error: <text>", "info: <text>", "genericError", "popRoute",
// "popToFirstRoute", "tab: <name>", "confirm: <title>", "yesNo: <title>",
// "pairingPage: <alias>", "showWindow", "hideWindow", "viewer: <source id> <index>/<count>".
class FakeUserInterfaceServices : public UserInterfaceServices
{
public:
    using UserInterfaceServices::showErrorSnackBar;
    using UserInterfaceServices::showInfoSnackBar;

    bool mounted = true;
    // Whether a dialog, sheet or page is open above the first route.
    bool routesOpen = false;
    // Whether those are only an image viewer that may be closed.
    bool onlyViewerOpen = false;
    bool confirmAnswer = false;
    std::optional<bool> yesNoAnswer;
    WindowState window{true, false, true};
    // Runs while the pairing page is "open"; the page closes when it completes.
    std::function<QCoro::Task<void>(const FavoriteDevice &)> pairingPage;

    QStringList requests;
    QList<FavoriteDevice> pairingCandidates;
    // The channel of each pairing page's request, as the page was given it.
    QList<std::shared_ptr<OneAnswerChannel>> pairingRequests;
    QList<ImageViewerArgs> viewerArgs;
    std::optional<SnackBarAction> lastAction;

    bool hasNavigatorContext() const override { return mounted; }
    void showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showGenericErrorSnackBar() override;
    void popRoute() override;
    void popToFirstRoute() override;
    bool hasOpenRoutes() const override { return routesOpen; }
    bool canCloseOpenRoutes() const override { return !routesOpen || onlyViewerOpen; }
    void selectHomeTab(HomeTab tab) override;
    QCoro::Task<bool> showConfirmSheet(QString title, QString message, QString actionLabel,
                                       bool destructive) override;
    QCoro::Task<std::optional<bool>> showYesNoDialog(QString title, QString message) override;
    QCoro::Task<void> showPairingRequestPage(FavoriteDevice candidate,
                                             std::shared_ptr<OneAnswerChannel> request) override;
    void showImageViewer(ImageViewerArgs args) override;
    QCoro::Task<void> showAppWindow() override;
    QCoro::Task<void> hideAppWindow() override;
    WindowState windowState() const override { return window; }
};
