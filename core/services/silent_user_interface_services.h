#pragma once

#include "core/services/user_interface_services.h"

namespace Glintpane {

// The user-interface services before a user interface exists: there is no navigator
// context, so nothing is shown; requests are only logged (at FINE) on "UserInterfaceServices".
class SilentUserInterfaceServices : public UserInterfaceServices
{
public:
    using UserInterfaceServices::showErrorSnackBar;
    using UserInterfaceServices::showInfoSnackBar;

    bool hasNavigatorContext() const override { return false; }
    void showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showGenericErrorSnackBar() override;
    void popRoute() override;
    void popToFirstRoute() override;
    bool hasOpenRoutes() const override { return false; }
    bool canCloseOpenRoutes() const override { return true; }
    void selectHomeTab(HomeTab tab) override;
    QCoro::Task<bool> showConfirmSheet(QString title, QString message, QString actionLabel,
                                       bool destructive) override;
    QCoro::Task<std::optional<bool>> showYesNoDialog(QString title, QString message) override;
    QCoro::Task<void> showPairingRequestPage(FavoriteDevice candidate,
                                             std::shared_ptr<OneAnswerChannel> request) override;
    void showImageViewer(ImageViewerArgs args) override;
    QCoro::Task<void> showAppWindow() override;
    QCoro::Task<void> hideAppWindow() override;
    WindowState windowState() const override { return {}; }
};

} // namespace Glintpane
