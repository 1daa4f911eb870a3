#include "app/startup.h"

#include "app/bundled_language_operations.h"
#include "app/screen_user_interface_services.h"
#include "app/single_instance_probe.h"
#include "app/view_feeds.h"
#include "core/logging/logger.h"
#include "core/persistence/persistence_provider.h"
#include "core/records/app_locale.h"
#include "core/services/user_interface_services_provider.h"
#include "core/settings/settings_provider.h"
#include "core/startup/app_arguments.h"
#include "core/startup/application_id.h"
#include "core/startup/platform.h"
#include "core/startup/startup_slots.h"
#include "core/texts/plural_rule.h"
#include "core/texts/text_lookup.h"
#include "net/security/security_context_generator.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <stdexcept>

namespace {

// Loads the table of every language but the two complete ones, one after the other.
QCoro::Task<void> installPluralResolvers()
{
    for (const AppLocale locale : appLocaleValues()) {
        if (locale == AppLocale::en || locale == AppLocale::de)
            continue;
        co_await setPluralResolver(locale, simplePluralResolver);
    }
}

// Qt 6.4 on Linux offers neither a core palette nor an accent colour of the desktop,
// so the theme keeps its own seed colour here.
std::optional<DynamicColors> detectDynamicColors()
{
    Logger(QStringLiteral("Init")).fine(QStringLiteral("No system colours offered"));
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
    app.engine->setInitialProperties({{QStringLiteral("visible"), false}});
    app.engine->load(AppUi::mainView());
    const QList<QObject *> roots = app.engine->rootObjects();
    app.window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!app.window)
        throw std::runtime_error("The main view could not be created");
}

QList<Override> containerOverrides(RunningApp &app, const QStringList &arguments,
                                   const std::optional<DynamicColors> &dynamicColors)
{
    const std::shared_ptr<UserInterfaceServices> services =
        std::make_shared<ScreenUserInterfaceServices>(app.ui->services, app.ui->homeShell, app.window);
    return {
        persistenceProvider.overrideWith(app.persistence),
        deviceRawInfoProvider.overrideWith(readPlatformDeviceInfo(QGuiApplication::screens().size())),
        appArgumentsProvider.overrideWith(arguments),
        dynamicColorsProvider.overrideWith(dynamicColors),
        languageOperationsProvider.overrideWith(bundledLanguageOperations()),
        uiServicesProvider.overrideWith(services),
    };
}

} // namespace

QCoro::Task<std::unique_ptr<RunningApp>> preInit(QStringList arguments)
{
    initLogging(arguments);

    auto app = std::make_unique<RunningApp>();
    app->persistence = co_await PersistenceService::initialize(
        bundledLanguageOperations(), [] { return generateSecurityContext(kApplicationName); });
    co_await installPluralResolvers();

    if (isDesktop()) {
        const bool answered = co_await SingleInstanceProbe::askRunningInstance(
            app->persistence->getSecurityContext(), app->persistence->getPort());
        if (answered)
            co_return std::unique_ptr<RunningApp>();
    }

    const std::optional<DynamicColors> dynamicColors = detectDynamicColors();
    createView(*app, dynamicColors);
    if (isDesktop()) {
        app->desktop = std::make_unique<DesktopShell>(*app->window, app->persistence);
        app->desktop->prepareWindow(arguments);
    } else {
        app->window->show();
    }
    // Qt Quick 6.4 has no limit of its image cache to set; it manages the cache itself.

    app->container = std::make_unique<Container>(containerOverrides(*app, arguments, dynamicColors));
    feedViewsFromSlots(*app->container, *app->ui, app->desktop.get());
    if (app->desktop)
        app->desktop->startServices();
    co_return app;
}
