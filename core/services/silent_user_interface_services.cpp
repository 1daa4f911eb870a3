#include "core/services/silent_user_interface_services.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

namespace Glintpane {

namespace {

void note(const QString &request)
{
    static const Logger &logger = Loggers::userInterfaceServices();
    logger.fine(QStringLiteral("No user interface for: ") + request);
}

} // namespace

void SilentUserInterfaceServices::showErrorSnackBar(const QString &message, std::optional<SnackBarAction>)
{
    note(QStringLiteral("error snack bar \"%1\"").arg(message));
}

void SilentUserInterfaceServices::showInfoSnackBar(const QString &message, std::optional<SnackBarAction>)
{
    note(QStringLiteral("information snack bar \"%1\"").arg(message));
}

void SilentUserInterfaceServices::showGenericErrorSnackBar()
{
    note(QStringLiteral("generic error snack bar"));
}

void SilentUserInterfaceServices::popRoute()
{
    note(QStringLiteral("close the top route"));
}

void SilentUserInterfaceServices::popToFirstRoute()
{
    note(QStringLiteral("close the routes above the first"));
}

void SilentUserInterfaceServices::selectHomeTab(HomeTab tab)
{
    note(QStringLiteral("home destination ") + enumName(tab));
}

QCoro::Task<bool> SilentUserInterfaceServices::showConfirmSheet(QString title, QString, QString, bool)
{
    note(QStringLiteral("confirmation sheet \"%1\"").arg(title));
    co_return false;
}

QCoro::Task<std::optional<bool>> SilentUserInterfaceServices::showYesNoDialog(QString title, QString)
{
    note(QStringLiteral("dialog \"%1\"").arg(title));
    co_return std::nullopt;
}

QCoro::Task<void> SilentUserInterfaceServices::showPairingRequestPage(FavoriteDevice candidate,
                                                                      std::shared_ptr<OneAnswerChannel>)
{
    note(QStringLiteral("pairing request page for ") + candidate.alias);
    co_return;
}

QCoro::Task<void> SilentUserInterfaceServices::showAppWindow()
{
    note(QStringLiteral("show the window"));
    co_return;
}

QCoro::Task<void> SilentUserInterfaceServices::hideAppWindow()
{
    note(QStringLiteral("hide the window"));
    co_return;
}

void SilentUserInterfaceServices::showImageViewer(ImageViewerArgs args)
{
    note(QStringLiteral("image viewer on %1 images").arg(args.items.size()));
}

} // namespace Glintpane
