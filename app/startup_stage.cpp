#include "app/startup_stage.h"

#include "capture/files/upload_temp_files.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/persistence_service.h"
#include "core/services/user_interface_services.h"
#include "core/texts/plural_rule.h"
#include "core/texts/text_lookup.h"
#include "net/discovery/completion_latch.h"
#include "net/network_state/network_state_actions.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_notifier.h"
#include "ui/app/startup_tasks.h"

#include <QDir>
#include <QQuickWindow>
#include <QTimer>

namespace Glintpane {

namespace {

// A shown window that never gets exposed (a display without a window manager that
// maps it) must not hold the server back for long.
constexpr int kFirstFrameLimitMs = 2000;

} // namespace

QCoro::Task<void> firstFrame(RunningApp &app)
{
    auto *quick = qobject_cast<QQuickWindow *>(app.window);
    if (app.firstFrameDrawn || !quick || !quick->isVisible() || (quick->windowStates() & Qt::WindowMinimized))
        co_return;
    const auto drawn = std::make_shared<CompletionLatch>();
    CompletionLatch *latch = drawn.get();
    QObject::connect(quick, &QQuickWindow::frameSwapped, latch, [latch] { latch->finish(); });
    QTimer::singleShot(kFirstFrameLimitMs, latch, [latch] { latch->finish(); });
    co_await drawn->wait();
}

namespace {

QCoro::Task<void> startServerFromSettings(Container &container)
{
    co_await container.notifier(serverProvider).startServerFromSettings();
}

void removeStaleUploads(const QString &galleryFolder)
{
    const int removed = removeStaleUploadFiles(uploadTempFolder(galleryFolder));
    if (removed > 0)
        Loggers::init().info(QStringLiteral("Removed %1 unfinished upload files").arg(removed));
}

// What the user must know about the settings store after this start.
QStringList storeNotices(const PersistenceService &persistence)
{
    const Translations texts = currentTranslations();
    QStringList notices;
    const std::optional<StoreRecovery> &recovery = persistence.recovery();
    if (recovery) {
        const QString key = recovery->kind == StoreRecovery::Kind::unusableIdentity
                                ? QStringLiteral("errors.identityRenewed")
                                : QStringLiteral("errors.settingsKeptAside");
        notices << texts.text(key, {{"file", QDir::toNativeSeparators(recovery->keptFile)}});
    }
    const bool heldInMemory = recovery && recovery->kind == StoreRecovery::Kind::unreadableStoreLeftInPlace;
    if (persistence.savingFails() || heldInMemory)
        notices << texts.text(QStringLiteral("errors.settingsNotSaved"));
    return notices;
}

StartupTaskSteps stepsFor(RunningApp &app)
{
    Container &container = *app.container;
    StartupTaskSteps steps;
    if (app.desktop) {
        steps.applyThemeBrightness = [&app]() -> QCoro::Task<void> {
            app.desktop->applyThemeBrightness();
            co_return;
        };
        steps.scheduleAutostartSync = [&app] { app.desktop->scheduleAutostartSync(); };
    }
    steps.refreshNetworkState = [&container] {
        return container.dispatch(networkStateProvider, RefreshNetworkStateAction{});
    };
    steps.removeStaleUploadFiles = [folder = app.persistence->galleryDirectory()] {
        removeStaleUploads(folder);
    };
    steps.startServerFromSettings = [&container] { return startServerFromSettings(container); };
    steps.portMigrated = app.persistence->portMigrated();
    steps.storeNotices = storeNotices(*app.persistence);
    steps.lightSmartScan = [&app] { return runIfGiven(app.discovery.lightSmartScan); };
    return steps;
}

QCoro::Task<void> installOtherPluralResolvers(AppLocale done)
{
    for (const AppLocale locale : appLocaleValues()) {
        if (locale != done)
            co_await installPluralResolver(locale);
    }
}

} // namespace

QCoro::Task<void> installPluralResolver(AppLocale locale)
{
    if (locale != AppLocale::en && locale != AppLocale::de)
        co_await setPluralResolver(locale, simplePluralResolver);
}

QCoro::Task<void> startHomePage(RunningApp &app)
{
    co_await firstFrame(app);
    // The shown language got its rule before the window; the other tables are read
    // beside the start-up tasks (whose scan may take a while).
    QCoro::Task<void> plurals = installOtherPluralResolvers(app.pluralRuleSetFirst);
    // The home-tab slot already follows the shell (feedViewsFromSlots).
    StartupTaskSteps steps = stepsFor(app);
    std::shared_ptr<UserInterfaceServices> ui = app.container->read(uiServicesProvider);
    co_await runStartupTasks(std::move(steps), std::move(ui));
    if (app.desktop)
        app.desktop->installSleepHandler();
    app.ui->homeShell.setStartupDone(true);
    co_await std::move(plurals);
}

} // namespace Glintpane
