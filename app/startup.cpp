#include "app/startup.h"

#include "app/bundled_language_operations.h"
#include "app/monitor_watcher.h"
#include "app/peer_wiring.h"
#include "app/platform_factory.h"
#include "app/screen_user_interface_services.h"
#include "app/single_instance_probe.h"
#include "app/startup_stage.h"
#include "app/view_feeds.h"
#include "capture/gallery/daily_trash_purge.h"
#include "capture/gallery/gallery_reconciliation.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_store.h"
#include "core/persistence/settings_store_error.h"
#include "core/persistence/settings_table.h"
#include "core/records/app_locale.h"
#include "core/services/user_interface_services.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/app_arguments.h"
#include "core/startup/application_id.h"
#include "core/startup/platform.h"
#include "core/startup/startup_slots.h"
#include "core/texts/text_lookup.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/network_state/network_address_source.h"
#include "net/network_state/network_state_notifier.h"
#include "net/security/security_context_generator.h"
#include "net/security/stored_identity_check.h"
#include "net/server/server_hooks.h"
#include "net/server/server_notifier.h"
#include "ui/desktop/firewall_service.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <stdexcept>

namespace Glintpane {

namespace {

// Qt 6.4 on Linux offers neither a core palette nor an accent colour of the desktop,
// so the theme keeps its own seed colour here.
std::optional<DynamicColors> detectDynamicColors()
{
    Loggers::init().fine(QStringLiteral("No system colours offered"));
    return std::nullopt;
}

// The main view, loaded hidden: the window is placed and shown by the desktop shell.
void createView(RunningApp &app, const std::optional<DynamicColors> &dynamicColors)
{
    app.welcomeStore = std::make_unique<PersistenceBoolStore>(app.persistence);
    app.ui = std::make_unique<AppUi>(*app.welcomeStore);
    app.ui->theme.setThemeMode(app.persistence->getThemeMode());
    app.ui->theme.setPrimaryColor(app.persistence->getPrimaryColor());
    if (dynamicColors)
        app.ui->theme.setDynamicPrimaryColor(dynamicColors->lightPrimary);
    app.ui->theme.watchPlatformPalette();

    app.engine = std::make_unique<QQmlApplicationEngine>();
    GalleryThumbnailProvider::installInto(*app.engine);
    app.engine->setInitialProperties({{QStringLiteral("visible"), false}});
    app.engine->load(AppUi::mainView());
    const QList<QObject *> roots = app.engine->rootObjects();
    app.window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!app.window)
        throw std::runtime_error("The main view could not be created");
}

QList<Override> containerOverrides(const QStringList &arguments,
                                   const std::shared_ptr<PersistenceService> &persistence,
                                   const std::optional<DynamicColors> &dynamicColors,
                                   const std::shared_ptr<UserInterfaceServices> &services)
{
    QList<Override> overrides = {
        persistenceProvider.overrideWith(persistence),
        deviceRawInfoProvider.overrideWith(readPlatformDeviceInfo(PlatformFactory::monitorCount())),
        appArgumentsProvider.overrideWith(arguments),
        dynamicColorsProvider.overrideWith(dynamicColors),
        languageOperationsProvider.overrideWith(bundledLanguageOperations()),
        uiServicesProvider.overrideWith(services),
        serverHooksProvider.overrideWithBuilder(buildServerHooks),
    };
    overrides.append(peerPlatformOverrides());
    return overrides;
}

QCoro::Task<void> restartServer(Container &container)
{
    co_await container.notifier(serverProvider).restartServer();
}

QCoro::Task<void> saveFavorite(Container &container, FavoriteDevice device)
{
    UpdateFavoriteDeviceAction update{std::move(device)};
    co_await container.dispatch(favoritesProvider, std::move(update));
}

// What the views call in the networking once the container exists.
void connectViewsToPeers(RunningApp &app, ScreenUserInterfaceServices &services)
{
    Container &container = *app.container;
    app.ui->homeShell.setServerOperations([&container] { return restartServer(container); },
                                          [&app] { return runIfGiven(app.discovery.quickScan); });
    app.firewall = PlatformFactory::firewallService();
    DesktopShell *desktop = app.desktop.get();
    const auto quit = [desktop] {
        if (desktop)
            desktop->quitApp();
        else
            QCoreApplication::quit();
    };
    app.ui->settingsPage.attach(container,
                                SettingsPageHooks{.autostart = desktop ? &desktop->autostart() : nullptr,
                                                  .firewall = app.firewall.get(),
                                                  .programPath = QCoreApplication::applicationFilePath(),
                                                  .applyThemeBrightness =
                                                      [desktop] {
                                                          if (desktop)
                                                              desktop->applyThemeBrightness();
                                                      },
                                                  .rebuildTray =
                                                      [desktop] {
                                                          if (desktop)
                                                              desktop->rebuildTray();
                                                      },
                                                  .openUrl = {},
                                                  .restartApp =
                                                      [&app, quit] {
                                                          app.restartRequested = true;
                                                          quit();
                                                      }});
    app.ui->homeShell.setQuitOperation(quit);
    app.ui->welcome.attach(container.notifier(settingsProvider), [desktop] {
        if (desktop)
            desktop->rebuildTray();
    });
    services.setPairingOperations(PairingOperations{
        .saveFavorite =
            [&container](FavoriteDevice device) { return saveFavorite(container, std::move(device)); },
        .respondToPairRequest = pairingAnswer(container),
        .savedFavorite = savedFavoriteLookup(container),
        .restoreFavorite = favoriteRestorer(container),
        .lookAlike = lookAlikeLookup(container)});
}

// Once each time saving starts to fail; a failure before the home page is told by its
// start-up notices instead.
void tellWhenSavingFails(PersistenceService &persistence,
                         const std::shared_ptr<UserInterfaceServices> &services)
{
    persistence.setSaveFailureListener([ui = std::weak_ptr(services)](const QString &) {
        const std::shared_ptr<UserInterfaceServices> shown = ui.lock();
        if (shown && shown->hasNavigatorContext())
            shown->showErrorSnackBar(currentTranslations().text(QStringLiteral("errors.settingsNotSaved")));
    });
}

// A launch on a folder that another process holds writes nothing there: it reads the
// language of that store for its words, asks that instance to come to the front, and
// ends. True when the folder came free meanwhile and this launch is the instance.
QCoro::Task<bool> deferToHoldingInstance(StoreLock &lock, const QString &dataFolder,
                                         std::chrono::milliseconds budget)
{
    const QString storeFile = PersistenceService::storeFilePath(dataFolder);
    using Outcome = SingleInstanceProbe::HeldStoreOutcome;
    const Outcome outcome = co_await SingleInstanceProbe::askInstanceHolding(lock, storeFile, budget);
    if (outcome == Outcome::lockTaken)
        co_return true;
    if (outcome == Outcome::shown)
        co_return false;
    LanguageOperations language = bundledLanguageOperations();
    std::optional<QString> tag;
    try {
        tag = SettingsStore(storeFile).readString(settingOf(&SettingsState::locale).key);
    } catch (const std::exception &) {
        // The device's language, then.
    }
    if (tag)
        co_await language.setLocaleFromTag(*tag);
    else
        co_await language.useDeviceLocale();
    const QString text = currentTranslations().text(QStringLiteral("errors.instanceNotAnswering"));
    Loggers::init().warning(QStringLiteral("Another instance holds %1 and does not answer")
                                .arg(QDir::toNativeSeparators(dataFolder)));
    throw InstanceNotAnswering(text);
}

} // namespace

InstanceNotAnswering::InstanceNotAnswering(const QString &text)
    : std::runtime_error(text.toStdString()), m_text(text)
{
}

QStringList restartArguments(const QStringList &arguments)
{
    QStringList kept;
    for (const QString &argument : arguments) {
        if (argument != QLatin1String("/startup") && argument != QLatin1String("-startup"))
            kept.append(argument);
    }
    return kept;
}

QCoro::Task<std::unique_ptr<RunningApp>> preInit(QStringList arguments,
                                                 std::chrono::milliseconds heldStoreBudget)
{
    initLogging(arguments);

    auto app = std::make_unique<RunningApp>();
    // Nothing is written into the data folder before it is this process's: two
    // instances on one store would each save their own memory over the other's.
    const QString dataFolder = PersistenceService::dataFolderPath();
    if (dataFolder.isEmpty())
        throw SettingsStoreError("The settings store cannot be opened: no application-data folder");
    app->storeLock = std::make_unique<StoreLock>(dataFolder);
    if (app->storeLock->state() == StoreLock::State::heldByAnother) {
        const bool ours = co_await deferToHoldingInstance(*app->storeLock, dataFolder, heldStoreBudget);
        if (!ours)
            co_return std::unique_ptr<RunningApp>();
    }
    // No generator: a first start (or an unusable identity) makes its identity once the
    // window is up (below).
    LanguageOperations language = bundledLanguageOperations();
    const PersistenceService::SecurityContextGenerator noGenerator;
    app->persistence = co_await PersistenceService::initialize(std::move(language), noGenerator, dataFolder,
                                                               storedIdentityProblem);
    // The shown language's rule before the window; the other languages' tables are
    // read after the first frame (startHomePage).
    app->pluralRuleSetFirst = LocaleSettings::instance().currentAppLocale();
    co_await installPluralResolver(app->pluralRuleSetFirst);

    // An instance on another data folder may serve this port; the probe needs no
    // identity of this store's.
    if (isDesktop()) {
        std::optional<StoredSecurityContext> identity;
        if (app->persistence->hasSecurityContext())
            identity = app->persistence->getSecurityContext();
        const qint64 port = app->persistence->getPort();
        const bool answered = co_await SingleInstanceProbe::askRunningInstance(identity, port);
        if (answered)
            co_return std::unique_ptr<RunningApp>();
    }

    // Before anything can write into the Gallery (the container's actions, the server),
    // its folder and its list are brought into agreement; on a worker while the window
    // comes up.
    QCoro::Task<void> reconciling = reconcileStoredGallery(app->persistence);
    const std::optional<DynamicColors> dynamicColors = detectDynamicColors();
    createView(*app, dynamicColors);
    QObject::connect(
        qobject_cast<QQuickWindow *>(app->window), &QQuickWindow::frameSwapped, app->window,
        [drawn = &app->firstFrameDrawn] { *drawn = true; }, Qt::SingleShotConnection);
    if (isDesktop()) {
        app->desktop = std::make_unique<DesktopShell>(*app->window, app->persistence, app->discovery);
        app->desktop->prepareWindow(arguments);
    } else {
        app->window->show();
    }
    // The container, and with it the server, starts once the window has drawn its first
    // frame: the frame waits for nothing but the view. The RSA key search of a first
    // start then runs on a worker, and the container waits for the key.
    co_await firstFrame(*app);
    if (!app->persistence->hasSecurityContext()) {
        auto identity = generateSecurityContextOnWorker(kApplicationName);
        app->persistence->setSecurityContext(co_await std::move(identity));
    }
    // Qt Quick 6.4 has no limit of its image cache to set; it manages the cache itself.
    co_await std::move(reconciling);

    const auto services = std::make_shared<ScreenUserInterfaceServices>(*app->ui, app->window,
                                                                        app->persistence->galleryDirectory());
    tellWhenSavingFails(*app->persistence, services);
    app->container =
        std::make_unique<Container>(containerOverrides(arguments, app->persistence, dynamicColors, services));
    app->discovery = discoveryOperations(*app->container);
    app->monitors = std::make_unique<MonitorWatcher>(
        *app->container, [] { return readPlatformDeviceInfo(PlatformFactory::monitorCount()).monitorCount; },
        announceThisDevice(*app->container));
    feedViewsFromSlots(*app->container, *app->ui, app->desktop.get());
    connectViewsToPeers(*app, *services);
    services->setContainer(app->container.get());
    startPeerServices(*app->container);
    startDailyTrashPurge(*app->container, app->window);
    co_return app;
}

} // namespace Glintpane
