#include "ui/pages/home_shell/home_shell_model.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "ui/services/screen_services.h"
#include "ui/services/view_texts.h"

#include <QTimer>
#include <QUrl>

#include <cmath>

namespace Glintpane {

namespace {

constexpr int homeTabCount = static_cast<int>(EnumInfo<HomeTab>::names.size());

} // namespace

HomeShellModel::HomeShellModel(ScreenServices &services, const ViewTexts &texts, QObject *parent)
    : QObject(parent), m_services(services), m_texts(texts)
{
}

void HomeShellModel::setServerOperations(Operation restartServer, Operation quickScan)
{
    m_restartServer = std::move(restartServer);
    m_quickScan = std::move(quickScan);
}

void HomeShellModel::setStartupDone(bool done)
{
    const bool wasShown = isServerErrorShown();
    m_startupDone = done;
    if (wasShown != isServerErrorShown())
        Q_EMIT serverErrorShownChanged();
}

void HomeShellModel::setServerRunning(bool running)
{
    const bool wasShown = isServerErrorShown();
    m_serverRunning = running;
    if (wasShown != isServerErrorShown())
        Q_EMIT serverErrorShownChanged();
}

int HomeShellModel::bottomBarIndex() const
{
    const int index = currentTabIndex();
    return index > 2 ? 0 : index;
}

void HomeShellModel::selectHomeTab(int index)
{
    const std::optional<HomeTab> tab = homeTabAt(index);
    if (!tab)
        return;
    Q_EMIT homeTabSelected(*tab);
    if (*tab == m_currentTab)
        return;
    m_currentTab = *tab;
    Q_EMIT currentTabChanged();
}

std::optional<HomeTab> HomeShellModel::homeTabAt(int index)
{
    if (index < 0 || index >= homeTabCount)
        return std::nullopt;
    return static_cast<HomeTab>(index);
}

bool HomeShellModel::isNarrowWidth(qreal width)
{
    // A width that is not a number counts as wide.
    return !std::isnan(width) && width < narrowBelowWidth;
}

void HomeShellModel::setWindowWidth(qreal width)
{
    const bool narrow = isNarrowWidth(width);
    if (narrow != m_narrow) {
        m_narrow = narrow;
        Q_EMIT narrowChanged();
    }
    keepDestinationReachable();
}

void HomeShellModel::keepDestinationReachable()
{
    if (!m_narrow || (m_currentTab != HomeTab::settings && m_currentTab != HomeTab::about))
        return;
    // The window was made narrow while settings or about was shown: the narrow form
    // has no place for them, so capture follows after this frame.
    QTimer::singleShot(0, this, [this] {
        if (m_narrow && (m_currentTab == HomeTab::settings || m_currentTab == HomeTab::about))
            selectHomeTab(static_cast<int>(HomeTab::capture));
    });
}

void HomeShellModel::onNavigationSelected(int index, bool fromDrawer)
{
    if (index > static_cast<int>(HomeTab::about)) {
        restartServerWithConfirm();
        return;
    }
    const std::optional<HomeTab> tab = homeTabAt(index);
    if (!tab)
        return;
    if (fromDrawer && (*tab == HomeTab::settings || *tab == HomeTab::about)) {
        pushStandalonePage(index);
        return;
    }
    selectHomeTab(index);
}

void HomeShellModel::pushStandalonePage(int index)
{
    const std::optional<HomeTab> tab = homeTabAt(index);
    if (!tab)
        return;
    const QVariantMap properties = {{QStringLiteral("standalone"), true}, {QStringLiteral("tab"), index}};
    auto push = [](ScreenServices &services, QUrl page, QVariantMap properties) -> QCoro::Task<> {
        co_await services.pushPage(page, properties);
    };
    startLogged(push(m_services, standalonePageUrl(*tab), properties), Loggers::homePage(),
                QStringLiteral("Opening a page failed"));
}

QUrl HomeShellModel::standalonePageUrl(HomeTab tab)
{
    if (tab == HomeTab::settings)
        return ScreenServices::viewUrl(QStringLiteral("SettingsPage.qml"));
    if (tab == HomeTab::about)
        return ScreenServices::viewUrl(QStringLiteral("AboutPage.qml"));
    // The destination pages come later; until then each shows its title.
    return ScreenServices::viewUrl(QStringLiteral("PlaceholderPage.qml"));
}

QVariantList HomeShellModel::destinations()
{
    // Label (section and key of the texts) and icon of each destination, in order.
    static const QVariantList list = [] {
        const char *const entries[homeTabCount][3] = {
            {"capture", "captureTab", "capture"},
            {"gallery", "galleryTab", "gallery"},
            {"devicesPage", "devicesTab", "devices"},
            {"settings", "settingsTab", "settings"},
            {"about", "aboutTab", "info"},
        };
        QVariantList destinations;
        for (const auto &entry : entries)
            destinations.append(QVariantMap{{QStringLiteral("section"), QLatin1String(entry[0])},
                                            {QStringLiteral("key"), QLatin1String(entry[1])},
                                            {QStringLiteral("icon"), QLatin1String(entry[2])}});
        return destinations;
    }();
    return list;
}

void HomeShellModel::restartServerWithConfirm()
{
    runRestartServerWithConfirm();
}

QCoro::Task<> HomeShellModel::runRestartServerWithConfirm()
{
    const QPointer<HomeShellModel> self(this);
    const auto text = [this](const char *path) { return m_texts.text(QLatin1String(path)); };
    const QString title = text("serverStatus.serverError");
    const QString message = text("serverStatus.serverErrorHint");
    const QString actionLabel = text("serverStatus.restartServerButton");
    const bool confirmed = co_await m_services.showConfirmSheet(title, message, actionLabel, true);
    if (!confirmed || !self)
        co_return;
    if (!m_restartServer || !m_quickScan) {
        Loggers::homePage().warning(QStringLiteral("No server to restart"));
        co_return;
    }
    try {
        co_await m_restartServer();
    } catch (const std::exception &error) {
        Loggers::homePage().warning(QStringLiteral("Restarting the server failed"),
                                    QString::fromUtf8(error.what()));
        if (self)
            m_services.showErrorSnackBar(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    m_services.showInfoSnackBar(text("messages.serverRestarted"));
    try {
        co_await m_quickScan();
    } catch (const std::exception &error) {
        // The quick scan reports to the network log itself; nothing for the user.
        Loggers::homePage().warning(QStringLiteral("Quick scan failed"), QString::fromUtf8(error.what()));
    }
}

void HomeShellModel::quitApp()
{
    if (m_quit)
        m_quit();
}

bool HomeShellModel::hasQuitShortcut()
{
#if defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

} // namespace Glintpane
