#include "support/fake_user_interface_services.h"

void FakeUserInterfaceServices::showErrorSnackBar(const QString &message,
                                                  std::optional<SnackBarAction> action)
{
    requests.append(QStringLiteral("error: ") + message);
    lastAction = std::move(action);
}

void FakeUserInterfaceServices::showInfoSnackBar(const QString &message, std::optional<SnackBarAction> action)
{
    requests.append(QStringLiteral("info: ") + message);
    lastAction = std::move(action);
}

void FakeUserInterfaceServices::showGenericErrorSnackBar()
{
    requests.append(QStringLiteral("genericError"));
}

void FakeUserInterfaceServices::popRoute()
{
    requests.append(QStringLiteral("popRoute"));
}

void FakeUserInterfaceServices::popToFirstRoute()
{
    requests.append(QStringLiteral("popToFirstRoute"));
}

void FakeUserInterfaceServices::selectHomeTab(HomeTab tab)
{
    requests.append(QStringLiteral("tab: ") + enumName(tab));
}

QCoro::Task<bool> FakeUserInterfaceServices::showConfirmSheet(QString title, QString, QString, bool)
{
    requests.append(QStringLiteral("confirm: ") + title);
    co_return confirmAnswer;
}

QCoro::Task<std::optional<bool>> FakeUserInterfaceServices::showYesNoDialog(QString title, QString)
{
    requests.append(QStringLiteral("yesNo: ") + title);
    co_return yesNoAnswer;
}

QCoro::Task<void> FakeUserInterfaceServices::showPairingRequestPage(FavoriteDevice candidate,
                                                                    std::shared_ptr<OneAnswerChannel> request)
{
    requests.append(QStringLiteral("pairingPage: ") + candidate.alias);
    pairingCandidates.append(candidate);
    pairingRequests.append(request);
    if (pairingPage)
        co_await pairingPage(candidate);
}

QCoro::Task<void> FakeUserInterfaceServices::showAppWindow()
{
    requests.append(QStringLiteral("showWindow"));
    window = WindowState{true, false, true};
    co_return;
}

QCoro::Task<void> FakeUserInterfaceServices::hideAppWindow()
{
    requests.append(QStringLiteral("hideWindow"));
    window.visible = false;
    window.focused = false;
    co_return;
}

void FakeUserInterfaceServices::showImageViewer(ImageViewerArgs args)
{
    requests.append(
        QStringLiteral("viewer: %1 %2/%3").arg(args.sourceId).arg(args.initialIndex).arg(args.items.size()));
    viewerArgs.append(std::move(args));
}
