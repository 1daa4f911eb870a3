#include "app/screen_user_interface_services.h"

#include "core/logging/logger.h"
#include "ui/desktop/window_operations.h"
#include "ui/viewmodels/home_shell_model.h"
#include "ui/viewmodels/screen_services.h"

ScreenUserInterfaceServices::ScreenUserInterfaceServices(ScreenServices &screen, HomeShellModel &homeShell,
                                                         QWindow *window)
    : m_screen(screen), m_homeShell(homeShell), m_window(window)
{
}

bool ScreenUserInterfaceServices::hasNavigatorContext() const
{
    return !m_window.isNull();
}

void ScreenUserInterfaceServices::showErrorSnackBar(const QString &message,
                                                    std::optional<SnackBarAction> action)
{
    m_screen.showErrorSnackBar(message, std::move(action));
}

void ScreenUserInterfaceServices::showInfoSnackBar(const QString &message,
                                                   std::optional<SnackBarAction> action)
{
    m_screen.showInfoSnackBar(message, std::move(action));
}

void ScreenUserInterfaceServices::showGenericErrorSnackBar()
{
    m_screen.showGenericErrorSnackBar();
}

void ScreenUserInterfaceServices::popRoute()
{
    m_screen.popRoute();
}

void ScreenUserInterfaceServices::popToFirstRoute()
{
    m_screen.popToFirstRoute();
}

void ScreenUserInterfaceServices::selectHomeTab(HomeTab tab)
{
    m_homeShell.selectHomeTab(static_cast<int>(tab));
}

QCoro::Task<bool> ScreenUserInterfaceServices::showConfirmSheet(QString title, QString message,
                                                                QString actionLabel, bool destructive)
{
    co_return co_await m_screen.showConfirmSheet(title, message, actionLabel, destructive);
}

QCoro::Task<std::optional<bool>> ScreenUserInterfaceServices::showYesNoDialog(QString title, QString message)
{
    co_return co_await m_screen.showYesNoDialog(title, message);
}

QCoro::Task<void> ScreenUserInterfaceServices::showPairingRequestPage(FavoriteDevice candidate)
{
    // The approval page is not among the views yet; the request stays unanswered and
    // times out on the asking side.
    Logger(QStringLiteral("UserInterfaceServices"))
        .warning(QStringLiteral("No pairing request page to show for ") + candidate.alias);
    co_return;
}

QCoro::Task<void> ScreenUserInterfaceServices::showAppWindow()
{
    if (m_window)
        ::showAppWindow(*m_window);
    co_return;
}

QCoro::Task<void> ScreenUserInterfaceServices::hideAppWindow()
{
    if (m_window)
        ::hideAppWindow(*m_window);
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
    // The viewer page is not among the views yet.
    Logger(QStringLiteral("UserInterfaceServices"))
        .warning(QStringLiteral("No image viewer to show %1 images").arg(args.items.size()));
}
