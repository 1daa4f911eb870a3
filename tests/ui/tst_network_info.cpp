// The network log and info page: the copied log and information, and Reset against
// the store and the Gallery folder.
#include "core/logging/network_log_provider.h"
#include "core/persistence/persistence_provider.h"
#include "core/settings/settings_provider.h"
#include "core/startup/startup_slots.h"
#include "net/network_state/network_state_provider.h"
#include "support/fake_language_operations.h"
#include "support/fake_network_address_source.h"
#include "ui/viewmodels/app_navigator.h"
#include "ui/viewmodels/network_info_model.h"
#include "ui/viewmodels/screen_services.h"
#include "ui/viewmodels/snack_bar_host.h"
#include "ui/viewmodels/view_texts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

class TestNetworkInfo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeLanguageOperations m_language;
    std::shared_ptr<PersistenceService> m_persistence;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<AppNavigator> m_navigator;
    std::unique_ptr<SnackBarHost> m_snackBars;
    std::unique_ptr<ViewTexts> m_texts;
    std::unique_ptr<ScreenServices> m_services;

    QString storePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }
    QString gallery() const { return m_dir.filePath(QStringLiteral("Gallery")); }

    void start(const QStringList &arguments)
    {
        QFile::remove(storePath());
        m_persistence = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                             gallery(), false);
        m_persistence->set(&SettingsState::deviceName, QStringLiteral("Desk"));
        m_container = std::make_unique<Container>(QList<Override>{
            persistenceProvider.overrideWith(m_persistence),
            languageOperationsProvider.overrideWith(m_language.operations()),
            appArgumentsProvider.overrideWith(arguments),
            deviceRawInfoProvider.overrideWith(readPlatformDeviceInfo(1)),
            networkAddressSourceProvider.overrideWith(
                std::shared_ptr<NetworkAddressSource>(std::make_shared<FakeNetworkAddressSource>())),
        });
        m_navigator = std::make_unique<AppNavigator>(nullptr);
        m_snackBars = std::make_unique<SnackBarHost>(nullptr);
        m_texts = std::make_unique<ViewTexts>(nullptr);
        m_services = std::make_unique<ScreenServices>(*m_navigator, *m_snackBars, *m_texts);
    }

private slots:
    void logCopiesAsLines()
    {
        start({});
        NetworkInfoModel model(*m_container, *m_services, *m_texts);
        QVERIFY(model.logLines().isEmpty());
        NetworkLogNotifier &log = m_container->notifier(networkLogProvider);
        log.addLog(QStringLiteral("[TCP] first"));
        log.addLog(QStringLiteral("[UDP] second"));
        QCOMPARE(model.logLines().size(), 2);
        const QString time = NetworkInfoModel::logTime(log.state()[0]);
        QCOMPARE(model.logLines()[0].toMap().value("prefix").toString(), "[" + time + "] ");
        model.copyLog();
        QCOMPARE(QGuiApplication::clipboard()->text(), model.logText());
        QCOMPARE(m_snackBars->message(), QStringLiteral("Copied to clipboard"));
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
        NetworkInfoModel model(*m_container, *m_services, *m_texts);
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
        QVERIFY(QDir().mkpath(gallery()));
        QFile image(gallery() + "/a.png");
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();
        NetworkInfoModel model(*m_container, *m_services, *m_texts);

        model.reset();
        QCOMPARE(m_navigator->depth(), 1);
        QCOMPARE(m_navigator->top()->properties().value("title").toString(),
                 QStringLiteral("Reset settings?"));
        m_navigator->pop(answer);
        QTest::qWait(0);
        QCOMPARE(QFile::exists(gallery() + "/a.png"), !deleted);
        QCOMPARE(SettingsStore(storePath()).contains("alias"), !deleted);
        // The open page keeps what it showed; a later change is not written back.
        QCOMPARE(m_container->read(settingsProvider).deviceName, QStringLiteral("Desk"));
        QCoro::waitFor(m_container->notifier(settingsProvider).setPort(41290));
        QCOMPARE(SettingsStore(storePath()).contains("port"), !deleted);
    }
};

QTEST_MAIN(TestNetworkInfo)
#include "tst_network_info.moc"
