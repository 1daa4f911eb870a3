// The network log and info page: the copied log and information, and Reset against
// the store and the Gallery folder.
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "net/network_state/network_state_notifier.h"
#include "support/fake_network_address_source.h"
#include "support/view_model_fixture.h"
#include "ui/pages/network_info/network_info_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

class TestNetworkInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewModelFixture> f;

    void start(const QStringList &arguments)
    {
        f = std::make_unique<ViewModelFixture>();
        f->open({
            appArgumentsProvider.overrideWith(arguments),
            deviceRawInfoProvider.overrideWith(readPlatformDeviceInfo(1)),
            networkAddressSourceProvider.overrideWith(
                std::shared_ptr<NetworkAddressSource>(std::make_shared<FakeNetworkAddressSource>())),
        });
        f->persistence->set(&SettingsState::deviceName, QStringLiteral("Desk"));
    }

private Q_SLOTS:
    void logCopiesAsLines()
    {
        start({});
        NetworkInfoModel model(*f->container, f->services, f->texts);
        QVERIFY(model.logLines().isEmpty());
        NetworkLogNotifier &log = f->container->notifier(networkLogProvider);
        log.addLog(QStringLiteral("[TCP] first"));
        log.addLog(QStringLiteral("[UDP] second"));
        QCOMPARE(model.logLines().size(), 2);
        const QString time = NetworkInfoModel::logTime(log.state()[0]);
        QCOMPARE(model.logLines()[0].toMap().value("prefix").toString(), "[" + time + "] ");
        model.copyLog();
        QCOMPARE(QGuiApplication::clipboard()->text(), model.logText());
        QCOMPARE(f->snackBars.message(), QStringLiteral("Copied to clipboard"));
        const QList<LogEntry> written{{QDateTime(QDate(2026, 1, 2), QTime(9, 5, 3)), "[TCP] first"},
                                      {QDateTime(QDate(2026, 1, 2), QTime(17, 0, 0)), "[UDP] second"}};
        QCOMPARE(NetworkInfoModel::logText(written),
                 QStringLiteral("[09:05:03] [TCP] first\n[17:00:00] [UDP] second"));

        model.clearLog();
        QVERIFY(model.logLines().isEmpty());
    }

    void infoCopiesAsBlocks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("commandLine");
        const QString program = QCoreApplication::applicationFilePath();
        QTest::newRow("no arguments") << QStringList() << program;
        QTest::newRow("arguments") << QStringList{"-v", "/startup"} << program + " -v /startup";
    }
    void infoCopiesAsBlocks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, commandLine);
        start(arguments);
        NetworkInfoModel model(*f->container, f->services, f->texts);
        QCOMPARE(model.commandLine(), commandLine);
        model.copyInfo();
        const QStringList blocks = QGuiApplication::clipboard()->text().split(QStringLiteral("\n\n"));
        QCOMPARE(blocks.size(), 8);
        QCOMPARE(blocks[0], QStringLiteral("Device name\nDesk"));
        // No local address.
        QCOMPARE(blocks[1], QStringLiteral("IP\n-"));
        QCOMPARE(blocks[2], QStringLiteral("Port\n41283"));
        QVERIFY(blocks[3].startsWith(QStringLiteral("OS\nLinux\n")));
        QCOMPARE(blocks[4], "Command line\n" + commandLine);
        QVERIFY(blocks[5].startsWith(QStringLiteral("System info\n{deviceType: ")));
        QVERIFY(blocks[7].startsWith(QStringLiteral("Settings\n{deviceName: Desk, port: 41283, ")));
        QVERIFY(blocks[7].endsWith(QStringLiteral("hideDeviceTypes: 0}")));
    }

    void resetAfterTheWarning_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("declined") << QVariant(false) << false;
        QTest::newRow("dismissed") << QVariant() << false;
        QTest::newRow("confirmed") << QVariant(true) << true;
    }
    void resetAfterTheWarning()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, deleted);
        start({});
        QVERIFY(QDir().mkpath(f->galleryDirectory()));
        QFile image(f->galleryDirectory() + "/a.png");
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();
        int restarts = 0;
        NetworkInfoModel model(*f->container, f->services, f->texts, nullptr, [&restarts] { ++restarts; });

        model.reset();
        QCOMPARE(f->navigator.depth(), 1);
        QCOMPARE(f->navigator.top()->properties().value("title").toString(),
                 QStringLiteral("Reset settings?"));
        f->navigator.pop(answer);
        QTest::qWait(0);
        QCOMPARE(QFile::exists(f->galleryDirectory() + "/a.png"), !deleted);
        QCOMPARE(SettingsStore(f->storePath()).contains("alias"), !deleted);
        // Nothing the application holds in memory outlives a reset: it starts anew.
        QCOMPARE(restarts, deleted ? 1 : 0);
        // The open page keeps what it showed; a later change is not written back.
        QCOMPARE(f->container->read(settingsProvider).deviceName, QStringLiteral("Desk"));
        QCoro::waitFor(f->container->notifier(settingsProvider).setPort(41290));
        QCOMPARE(SettingsStore(f->storePath()).contains("port"), !deleted);
    }
};

QTEST_MAIN(TestNetworkInfo)
#include "tst_network_info.moc"
