#include "ui/pages/settings/settings_page_model.h"

#include "capture/gallery/purge_expired_trash.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/records/app_locale.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/platform.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "core/texts/locale_settings.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/scan/scan_facade.h"
#include "net/server/server_notifier.h"
#include "ui/desktop/autostart_service.h"
#include "ui/pages/network_info/network_info_model.h"
#include "ui/pages/settings/color_page_model.h"
#include "ui/pages/settings/language_dialog_model.h"
#include "ui/pages/settings/network_settings_dialog_model.h"
#include "ui/services/screen_services.h"
#include "ui/services/view_texts.h"
#include "ui/theme/theme_controller.h"

#include <QDesktopServices>
#include <QTimer>

#include <QCoroTimer>

#include <array>
#include <exception>
#include <utility>

namespace Glintpane {

namespace {

// The theme buttons' order.
constexpr std::array themeChoices{ThemeMode::light, ThemeMode::system, ThemeMode::dark};

bool SettingsState::*switchField(const QString &row)
{
    static const QHash<QString, bool SettingsState::*> rows = {
        {QStringLiteral("includeCursor"), &SettingsState::includeCursor},
        {QStringLiteral("previewCaptures"), &SettingsState::previewCaptures},
        {QStringLiteral("saveRemoteCaptures"), &SettingsState::saveRemoteCaptures},
        {QStringLiteral("hideUnpaired"), &SettingsState::hideUnpaired},
        {QStringLiteral("blockUnpaired"), &SettingsState::blockUnpaired},
        {QStringLiteral("closeToTray"), &SettingsState::closeToTray},
    };
    return rows.value(row, nullptr);
}

} // namespace

SettingsPageModel::SettingsPageModel(ScreenServices &services, const ViewTexts &texts, QObject *parent)
    : QObject(parent), m_services(services), m_texts(texts), m_desktop(isDesktop())
{
    m_hooks.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    connect(&LocaleSettings::instance(), &LocaleSettings::currentTranslationsChanged, this,
            &SettingsPageModel::changed);
}

void SettingsPageModel::attach(Container &container, SettingsPageHooks hooks)
{
    m_container = &container;
    if (!hooks.openUrl)
        hooks.openUrl = m_hooks.openUrl;
    m_hooks = std::move(hooks);
    const std::optional<DynamicColors> colors = container.read(dynamicColorsProvider);
    m_systemPrimary = colors ? std::optional<quint32>(colors->lightPrimary) : std::nullopt;
    follow();
    container.listen(settingsProvider, this, [this] { follow(); });
    if (std::exchange(m_purgeWhenAttached, false))
        pageShown();
}

void SettingsPageModel::follow()
{
    m_settings = m_container->read(settingsProvider);
    Q_EMIT changed();
}

QString SettingsPageModel::languageName() const
{
    if (!m_settings.locale)
        return m_texts.text(QStringLiteral("settings.languageOptions.system"));
    const auto &tables = LocaleSettings::instance().builtTables();
    const auto table = tables.find(*m_settings.locale);
    return table == tables.end() ? QString() : table->text(QStringLiteral("languageName"));
}

int SettingsPageModel::themeChoice() const
{
    return int(std::find(themeChoices.begin(), themeChoices.end(), m_settings.themeMode) -
               themeChoices.begin());
}

QString SettingsPageModel::colorModeKey() const
{
    if (!m_settings.primaryColor)
        return QStringLiteral("dynamic");
    return *m_settings.primaryColor == ThemeController::defaultAccentColor ? QStringLiteral("defaultLabel")
                                                                           : QStringLiteral("custom");
}

QColor SettingsPageModel::swatchColor() const
{
    return QColor::fromRgba(
        m_settings.primaryColor.value_or(m_systemPrimary.value_or(ThemeController::defaultAccentColor)));
}

void SettingsPageModel::launch(std::function<QCoro::Task<void>()> operation)
{
    if (!m_container)
        return;
    // The operation is kept by the task that runs it, so its captures live as long.
    startLogged([](std::function<QCoro::Task<void>()> run) -> QCoro::Task<void> { co_await run(); }(
                                                               std::move(operation)),
                Loggers::settingsPage(), QStringLiteral("Changing a setting failed"), this,
                [this](const QString &error) { m_services.showErrorSnackBar(error); });
}

void SettingsPageModel::setSwitch(const QString &row, bool value)
{
    launch([this, row, value] { return writeSwitch(row, value); });
}

QCoro::Task<void> SettingsPageModel::writeSwitch(QString row, bool value)
{
    if (bool SettingsState::*field = switchField(row))
        co_await m_container->notifier(settingsProvider).set(field, value);
}

void SettingsPageModel::setAutostart(bool value)
{
    launch([this, value] { return changeAutostart(value); });
}

QCoro::Task<void> SettingsPageModel::changeAutostart(bool value)
{
    const QPointer<SettingsPageModel> self(this);
    co_await m_container->notifier(settingsProvider).setAutostart(value);
    const bool written = m_hooks.autostart && m_hooks.autostart->setAutoStart(value);
    if (!written && self)
        m_services.showErrorSnackBar(QStringLiteral("Failed to edit autostart"));
}

void SettingsPageModel::chooseTheme(int choice)
{
    if (choice < 0 || choice >= int(themeChoices.size()))
        return;
    const ThemeMode mode = themeChoices[choice];
    launch([this, mode] { return changeTheme(mode); });
}

void SettingsPageModel::cycleTheme()
{
    chooseTheme((themeChoice() + 1) % int(themeChoices.size()));
}

QCoro::Task<void> SettingsPageModel::changeTheme(ThemeMode mode)
{
    const QPointer<SettingsPageModel> self(this);
    co_await m_container->notifier(settingsProvider).setThemeMode(mode);
    const std::chrono::milliseconds brightnessDelay(500);
    co_await QCoro::sleepFor(brightnessDelay);
    if (self && m_hooks.applyThemeBrightness)
        m_hooks.applyThemeBrightness();
}

void SettingsPageModel::editDeviceName()
{
    launch([this] { return changeDeviceName(); });
}

QCoro::Task<void> SettingsPageModel::changeDeviceName()
{
    const QPointer<SettingsPageModel> self(this);
    const QString label = m_texts.text(QStringLiteral("settings.deviceNameLabel"));
    const QString currentName = deviceName();
    const std::optional<QString> name = co_await m_services.showAliasDialog(label, currentName);
    if (!self || !name || name->isEmpty())
        co_return;
    const bool serverRuns = m_container->read(serverProvider).has_value();
    if (*name == deviceName() && serverRuns)
        co_return;
    co_await m_container->notifier(settingsProvider).setAlias(*name);
    co_await applyNameAndPort(*name, std::nullopt);
}

QCoro::Task<void> SettingsPageModel::applyNameAndPort(std::optional<QString> alias,
                                                      std::optional<qint64> port)
{
    Container &container = *m_container;
    const SettingsState settings = container.read(settingsProvider);
    QString serverAlias = alias.value_or(settings.deviceName);
    const qint64 serverPort = port.value_or(settings.port);
    const std::optional<ServerState> state =
        co_await container.notifier(serverProvider).restartWith(std::move(serverAlias), serverPort);
    if (state) {
        co_await container.notifier(settingsProvider).setAlias(state->alias);
        co_await container.notifier(settingsProvider).setPort(state->port);
    }
    container.notifier(nearbyDevicesProvider).clearFoundDevices();
    startLogged(container.read(scanFacadeProvider)->smartScan({.light = true}), Loggers::settingsPage(),
                QStringLiteral("Scan failed"), this);
}

void SettingsPageModel::openPortAndDiscovery()
{
    launch([this] { return changePortAndDiscovery(); });
}

QCoro::Task<void> SettingsPageModel::changePortAndDiscovery()
{
    const QPointer<SettingsPageModel> self(this);
    auto *dialog = new NetworkSettingsDialogModel(m_container->notifier(settingsProvider), m_services,
                                                  m_texts, m_hooks, this);
    const QUrl networkDialog = ScreenServices::viewUrl(QStringLiteral("NetworkSettingsDialog.qml"));
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(dialog)}};
    const QVariant result = co_await m_services.showDialog(networkDialog, properties);
    dialog->deleteLater();
    if (!self || !result.isValid())
        co_return;
    std::exception_ptr failure;
    try {
        const qint64 port = result.toLongLong();
        co_await applyNameAndPort(std::nullopt, port);
    } catch (...) {
        failure = std::current_exception();
    }
    // The multicast service restarts also when the server did not come up again. The
    // values are parameters: the task outlives this frame.
    startLogged(
        [](Container &container, std::chrono::milliseconds delay) -> QCoro::Task<void> {
            co_await QCoro::sleepFor(delay);
            co_await container.notifier(nearbyDevicesProvider).restartMulticast();
        }(*m_container, m_hooks.multicastRestartDelay),
        Loggers::settingsPage(), QStringLiteral("Restarting multicast failed"), this);
    if (failure)
        std::rethrow_exception(failure);
}

void SettingsPageModel::openNetworkLog()
{
    launch([this]() -> QCoro::Task<void> {
        auto *page = new NetworkInfoModel(*m_container, m_services, m_texts, this, m_hooks.restartApp);
        const QUrl networkInfoPage = ScreenServices::viewUrl(QStringLiteral("NetworkInfoPage.qml"));
        const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(page)}};
        co_await m_services.pushPage(networkInfoPage, properties);
        page->deleteLater();
    });
}

void SettingsPageModel::openLanguage()
{
    launch([this]() -> QCoro::Task<void> {
        auto *dialog = new LanguageDialogModel(m_container->notifier(settingsProvider), m_services,
                                               m_hooks.rebuildTray, this);
        dialog->loadNames();
        const QUrl languageDialog = ScreenServices::viewUrl(QStringLiteral("LanguageDialog.qml"));
        const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(dialog)}};
        co_await m_services.showDialog(languageDialog, properties);
        dialog->deleteLater();
    });
}

void SettingsPageModel::openAccentColor()
{
    launch([this]() -> QCoro::Task<void> {
        const std::optional<DynamicColors> colors = m_container->read(dynamicColorsProvider);
        auto *dialog =
            new ColorPageModel(m_container->notifier(settingsProvider),
                               colors ? std::optional(colors->lightPrimary) : std::nullopt, m_services, this);
        const QUrl colorDialog = ScreenServices::viewUrl(QStringLiteral("ColorDialog.qml"));
        const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue(dialog)}};
        co_await m_services.showDialog(colorDialog, properties);
        dialog->deleteLater();
    });
}

void SettingsPageModel::showWelcomeAgain()
{
    launch([this]() -> QCoro::Task<void> {
        const QUrl welcomePage = ScreenServices::viewUrl(QStringLiteral("WelcomePage.qml"));
        const QVariantMap pushed{{QStringLiteral("pushed"), true}};
        co_await m_services.pushPage(welcomePage, pushed);
    });
}

void SettingsPageModel::openFeedback()
{
    openUrl(feedbackUrl);
}

void SettingsPageModel::openHomepage()
{
    openUrl(homepageUrl);
}

void SettingsPageModel::openUrl(const QUrl &url) const
{
    if (m_hooks.openUrl)
        m_hooks.openUrl(url);
}

void SettingsPageModel::pageShown()
{
    // The tab is built before start-up has made the container: it clears once attached.
    if (!m_container) {
        m_purgeWhenAttached = true;
        return;
    }
    startLogged(purgeExpiredTrash(*m_container), Loggers::settingsPage(),
                QStringLiteral("Clearing the Trash failed"), this);
}

} // namespace Glintpane
