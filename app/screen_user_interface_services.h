#pragma once

#include "core/services/user_interface_services.h"

#include <QPointer>
#include <QWindow>

class HomeShellModel;
class ScreenServices;

// What the core, the networking and the captures ask of the user interface, answered
// by the views' own services and the main window.
class ScreenUserInterfaceServices : public UserInterfaceServices
{
public:
    ScreenUserInterfaceServices(ScreenServices &screen, HomeShellModel &homeShell, QWindow *window);

    bool hasNavigatorContext() const override;

    void showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showGenericErrorSnackBar() override;

    void popRoute() override;
    void popToFirstRoute() override;
    void selectHomeTab(HomeTab tab) override;

    QCoro::Task<bool> showConfirmSheet(QString title, QString message, QString actionLabel,
                                       bool destructive) override;
    QCoro::Task<std::optional<bool>> showYesNoDialog(QString title, QString message) override;
    QCoro::Task<void> showPairingRequestPage(FavoriteDevice candidate) override;
    void showImageViewer(ImageViewerArgs args) override;

    QCoro::Task<void> showAppWindow() override;
    QCoro::Task<void> hideAppWindow() override;
    WindowState windowState() const override;

private:
    ScreenServices &m_screen;
    HomeShellModel &m_homeShell;
    QPointer<QWindow> m_window;
};
