// The second stage of start-up: its steps in their order, each awaited before the
// next, and what the user is told about the server and the port.
#include <QTest>

#include "support/await_task.h"
#include "support/fake_user_interface_services.h"
#include "ui/app/startup_tasks.h"

#include <QCoroTimer>

#include <stdexcept>

using namespace Glintpane;

namespace {

QCoro::Task<void> finishLater(QStringList &log, QString name)
{
    log << name;
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    log << name + QStringLiteral(" done");
}

// A step that suspends before it finishes, so a step that did not wait for it would
// show up between its two lines.
std::function<QCoro::Task<void>()> slowStep(QStringList &log, QString name)
{
    return [&log, name]() -> QCoro::Task<void> { return finishLater(log, name); };
}

QCoro::Task<void> succeed()
{
    co_return;
}

QCoro::Task<void> failWith(QString message)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error(message.toStdString());
}

const QString kPortChanged = QStringLiteral("info: Network port changed from 49283 to 41283. Update "
                                            "Glintpane on your other devices if they cannot connect.");

} // namespace

class TstStartupTasks : public QObject
{
    Q_OBJECT

private:
    static StartupTaskSteps recordingSteps(QStringList &log)
    {
        StartupTaskSteps steps;
        steps.applyThemeBrightness = slowStep(log, QStringLiteral("brightness"));
        steps.refreshNetworkState = slowStep(log, QStringLiteral("network"));
        steps.removeStaleUploadFiles = [&log] { log << QStringLiteral("stale uploads"); };
        steps.startServerFromSettings = slowStep(log, QStringLiteral("server"));
        steps.lightSmartScan = slowStep(log, QStringLiteral("scan"));
        steps.scheduleAutostartSync = [&log] { log << QStringLiteral("autostart"); };
        return steps;
    }

private Q_SLOTS:
    void stepsRunInOrderEachAwaited()
    {
        QStringList log;
        auto ui = std::make_shared<FakeUserInterfaceServices>();
        awaitTask(runStartupTasks(recordingSteps(log), ui));
        QCOMPARE(log,
                 (QStringList{"brightness", "brightness done", "network", "network done", "stale uploads",
                              "server", "server done", "scan", "scan done", "autostart"}));
        QCOMPARE(ui->requests, QStringList());
    }

    // What the user sees: the failed server start, the migrated port, and nothing
    // after the network step once the home page is gone.
    void noticesAndGoneHomePage_data()
    {
        QTest::addColumn<bool>("portMigrated");
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<bool>("pageGone");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("storeNotices");
        const QStringList all{"network", "network done", "stale uploads", "scan", "scan done"};
        QTest::newRow("migrated port")
            << true << false << false << QStringList{kPortChanged} << all << QStringList();
        QTest::newRow("failed server start, then the rest")
            << true << true << false << QStringList{"error: Address in use", kPortChanged} << all
            << QStringList();
        QTest::newRow("store notices last, as one error")
            << true << false << false << QStringList{kPortChanged, "error: Kept aside. Not saved."} << all
            << QStringList{"Kept aside.", "Not saved."};
        QTest::newRow("page gone after the network")
            << true << true << true << QStringList() << QStringList{"network", "network done"}
            << QStringList{"Kept aside."};
    }
    void noticesAndGoneHomePage()
    {
        QFETCH(bool, portMigrated);
        QFETCH(bool, serverFails);
        QFETCH(bool, pageGone);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, storeNotices);
        QStringList log;
        auto ui = std::make_shared<FakeUserInterfaceServices>();
        StartupTaskSteps tasks = recordingSteps(log);
        tasks.applyThemeBrightness = nullptr;
        tasks.scheduleAutostartSync = nullptr;
        tasks.portMigrated = portMigrated;
        tasks.storeNotices = storeNotices;
        tasks.startServerFromSettings = [serverFails]() -> QCoro::Task<void> {
            return serverFails ? failWith(QStringLiteral("Address in use")) : succeed();
        };
        tasks.refreshNetworkState = [&log, ui, pageGone]() -> QCoro::Task<void> {
            if (pageGone)
                ui->mounted = false;
            return finishLater(log, QStringLiteral("network"));
        };
        awaitTask(runStartupTasks(std::move(tasks), ui));
        QCOMPARE(ui->requests, requests);
        QCOMPARE(log, steps);
    }
};

QTEST_MAIN(TstStartupTasks)
#include "tst_startup_tasks.moc"
