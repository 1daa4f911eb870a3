#include "ui/app/startup_tasks.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/services/user_interface_services.h"
#include "core/texts/text_lookup.h"

#include <exception>

namespace Glintpane {

namespace {

const Logger &initLogger()
{
    static const Logger &logger = Loggers::init();
    return logger;
}

QCoro::Task<void> runLogged(const std::function<QCoro::Task<void>()> &step, const char *failure)
{
    if (!step)
        co_return;
    try {
        co_await step();
    } catch (const std::exception &error) {
        initLogger().warning(QLatin1String(failure), QString::fromUtf8(error.what()));
    }
}

} // namespace

QCoro::Task<void> runStartupTasks(StartupTaskSteps steps, std::shared_ptr<UserInterfaceServices> ui)
{
    const char *const brightnessFailure = "Applying the theme brightness failed";
    co_await runLogged(steps.applyThemeBrightness, brightnessFailure);
    const char *const networkStateFailure = "Refreshing the network state failed";
    co_await runLogged(steps.refreshNetworkState, networkStateFailure);
    if (!ui->hasNavigatorContext())
        co_return;

    if (steps.removeStaleUploadFiles) {
        try {
            steps.removeStaleUploadFiles();
        } catch (const std::exception &error) {
            initLogger().warning(QStringLiteral("Removing stale upload files failed"),
                                 QString::fromUtf8(error.what()));
        }
    }

    if (steps.startServerFromSettings) {
        try {
            co_await steps.startServerFromSettings();
        } catch (const std::exception &error) {
            initLogger().warning(QStringLiteral("Starting the server failed"),
                                 QString::fromUtf8(error.what()));
            if (ui->hasNavigatorContext())
                ui->showErrorSnackBar(QString::fromUtf8(error.what()));
        }
    }

    if (steps.portMigrated && ui->hasNavigatorContext())
        ui->showInfoSnackBar(currentTranslations().text(QStringLiteral("messages.portChanged")));

    // After the port notice: an error outweighs it, and a snack bar hides the one before.
    if (!steps.storeNotices.isEmpty() && ui->hasNavigatorContext()) {
        const QString notice = steps.storeNotices.join(u' ');
        // In the log too: the bar goes after a while, and a report quotes the log.
        Loggers::init().warning(QStringLiteral("Told the user: ") + notice);
        ui->showErrorSnackBar(notice);
    }

    const char *const scanFailure = "The start-up scan failed";
    co_await runLogged(steps.lightSmartScan, scanFailure);

    if (steps.scheduleAutostartSync)
        steps.scheduleAutostartSync();
}

} // namespace Glintpane
