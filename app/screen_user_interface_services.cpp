#include "app/screen_user_interface_services.h"

#include "app/platform_factory.h"
#include "capture/platform/clipboard_service.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "ui/app/app_ui.h"
#include "ui/desktop/window_operations.h"
#include "ui/pages/image_viewer/image_viewer_model.h"

namespace Glintpane {

ScreenUserInterfaceServices::ScreenUserInterfaceServices(AppUi &ui, QWindow *window, QString galleryFolder)
    : m_ui(ui), m_window(window), m_galleryFolder(std::move(galleryFolder))
{
}

bool ScreenUserInterfaceServices::hasNavigatorContext() const
{
    return !m_window.isNull();
}

void ScreenUserInterfaceServices::showErrorSnackBar(const QString &message,
                                                    std::optional<SnackBarAction> action)
{
    m_ui.services.showErrorSnackBar(message, std::move(action));
}

void ScreenUserInterfaceServices::showInfoSnackBar(const QString &message,
                                                   std::optional<SnackBarAction> action)
{
    m_ui.services.showInfoSnackBar(message, std::move(action));
}

void ScreenUserInterfaceServices::showGenericErrorSnackBar()
{
    m_ui.services.showGenericErrorSnackBar();
}

void ScreenUserInterfaceServices::popRoute()
{
    m_ui.services.popRoute();
}

void ScreenUserInterfaceServices::popToFirstRoute()
{
    m_ui.services.popToFirstRoute();
}

bool ScreenUserInterfaceServices::hasOpenRoutes() const
{
    return m_ui.services.hasOpenRoutes();
}

bool ScreenUserInterfaceServices::canCloseOpenRoutes() const
{
    const AppNavigator &navigator = m_ui.navigator;
    if (navigator.depth() == 0)
        return true;
    // An editor, a sheet or a dialog over the viewer is a route of its own; a file that
    // the viewer is saving, copying or moving to the Trash is its own business too.
    return navigator.depth() == 1 && m_viewer && !m_viewer->busy() &&
           navigator.top()->properties().value(QStringLiteral("model")).value<QObject *>() == m_viewer.data();
}

void ScreenUserInterfaceServices::selectHomeTab(HomeTab tab)
{
    m_ui.homeShell.selectHomeTab(static_cast<int>(tab));
}

QCoro::Task<bool> ScreenUserInterfaceServices::showConfirmSheet(QString title, QString message,
                                                                QString actionLabel, bool destructive)
{
    co_return co_await m_ui.services.showConfirmSheet(title, message, actionLabel, destructive);
}

QCoro::Task<std::optional<bool>> ScreenUserInterfaceServices::showYesNoDialog(QString title, QString message)
{
    co_return co_await m_ui.services.showYesNoDialog(title, message);
}

QCoro::Task<void>
ScreenUserInterfaceServices::showPairingRequestPage(FavoriteDevice candidate,
                                                    std::shared_ptr<OneAnswerChannel> request)
{
    if (request->isWithdrawn())
        co_return;
    // The page's buttons answer; whatever closes it answers no when they did not.
    auto *model = new PairingRequestModel(std::move(candidate), m_pairing, m_ui.services);
    ScreenServices &screen = m_ui.services;
    QObject::connect(request.get(), &OneAnswerChannel::withdrawn, model,
                     [&screen, model] { screen.closeRouteOf(model); });
    const QUrl pairingPage = ScreenServices::viewUrl(QStringLiteral("PairingRequestPage.qml"));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(model)}};
    co_await m_ui.services.pushPage(pairingPage, properties);
    QObject::disconnect(request.get(), &OneAnswerChannel::withdrawn, model, nullptr);
    model->pageClosed();
    model->deleteLater();
}

QCoro::Task<void> ScreenUserInterfaceServices::showAppWindow()
{
    if (m_window)
        Glintpane::showAppWindow(*m_window);
    co_return;
}

QCoro::Task<void> ScreenUserInterfaceServices::hideAppWindow()
{
    if (m_window)
        Glintpane::hideAppWindow(*m_window);
    co_return;
}

WindowState ScreenUserInterfaceServices::windowState() const
{
    if (!m_window)
        return {};
    return WindowState{.visible = m_window->isVisible(),
                       .minimized = (m_window->windowStates() & Qt::WindowMinimized) != 0,
                       .focused = m_window->isActive()};
}

void ScreenUserInterfaceServices::showImageViewer(ImageViewerArgs args)
{
    // Nothing to page through: no viewer rather than an empty one.
    if (args.items.isEmpty())
        return;
    if (!m_clipboard)
        m_clipboard = PlatformFactory::clipboardService();
    auto *model =
        new ImageViewerModel(std::move(args), m_galleryFolder, m_container, &m_ui.services, m_clipboard);
    m_viewer = model;
    auto show = [](AppUi &ui, ImageViewerModel *model) -> QCoro::Task<void> {
        const auto message = std::make_shared<QString>();
        QObject::connect(model, &ImageViewerModel::closeRequested, model,
                         [&ui, message, model](const QString &text) {
                             *message = text;
                             ui.services.closeRouteOf(model);
                         });
        const QVariantMap properties = ScreenServices::modelProperties(model);
        const QUrl viewerPage = ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml"));
        co_await ui.services.pushPage(viewerPage, properties);
        QObject::disconnect(model, &ImageViewerModel::closeRequested, model, nullptr);
        model->deleteLater();
        if (!message->isEmpty())
            ui.services.showInfoSnackBar(*message);
    };
    startLogged(show(m_ui, model), Loggers::imageViewer(), QStringLiteral("Showing the image viewer failed"));
}

} // namespace Glintpane
