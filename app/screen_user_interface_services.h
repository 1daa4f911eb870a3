#pragma once

#include "core/services/user_interface_services.h"
#include "ui/pages/pairing_request/pairing_request_model.h"

#include <QPointer>
#include <QWindow>

#include <memory>

namespace Glintpane {

class AppUi;
class ClipboardService;
class ImageViewerModel;
class Container;

// What the core, the networking and the captures ask of the user interface, answered
// by the views' own services and the main window.
class ScreenUserInterfaceServices : public UserInterfaceServices
{
public:
    // Gallery items' files lie in `galleryFolder`.
    ScreenUserInterfaceServices(AppUi &ui, QWindow *window, QString galleryFolder);

    // What the pairing request page calls; given once the container exists.
    void setPairingOperations(PairingOperations operations) { m_pairing = std::move(operations); }
    // The gallery the image viewer acts on; given once the container exists.
    void setContainer(Container *container) { m_container = container; }

    bool hasNavigatorContext() const override;

    void showErrorSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action) override;
    void showGenericErrorSnackBar() override;

    void popRoute() override;
    void popToFirstRoute() override;
    bool hasOpenRoutes() const override;
    bool canCloseOpenRoutes() const override;
    void selectHomeTab(HomeTab tab) override;

    QCoro::Task<bool> showConfirmSheet(QString title, QString message, QString actionLabel,
                                       bool destructive) override;
    QCoro::Task<std::optional<bool>> showYesNoDialog(QString title, QString message) override;
    QCoro::Task<void> showPairingRequestPage(FavoriteDevice candidate,
                                             std::shared_ptr<OneAnswerChannel> request) override;
    void showImageViewer(ImageViewerArgs args) override;

    QCoro::Task<void> showAppWindow() override;
    QCoro::Task<void> hideAppWindow() override;
    WindowState windowState() const override;

private:
    AppUi &m_ui;
    QPointer<QWindow> m_window;
    QString m_galleryFolder;
    PairingOperations m_pairing;
    Container *m_container = nullptr;
    std::shared_ptr<ClipboardService> m_clipboard;
    QPointer<ImageViewerModel> m_viewer; // the one opened last, while it lives
};

} // namespace Glintpane
