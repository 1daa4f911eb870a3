// Start-up as the real program runs it: the settings store and identity of a first
// start, and the single-instance check against a stand-in for a running instance.

#include "app/single_instance_probe.h"
#include "app/startup.h"
#include "app/startup_stage.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_store_error.h"
#include "core/persistence/store_lock.h"
#include "core/records/api_route.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/application_id.h"
#include "core/startup/startup_slots.h"
#include "core/texts/text_lookup.h"
#include "net/http/http_server.h"
#include "net/security/security_context_notifier.h"
#include "net/server/server_notifier.h"
#include "support/await_task.h"
#include "support/free_port.h"
#include "support/log_recorder.h"
#include "support/small_disk.h"
#include "support/test_identity.h"
#include "ui/pages/home_shell/home_tab_provider.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroSignal>
#include <QCoroTimer>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

// A stand-in for a running instance: serves "show" on 127.0.0.1 at `port` and
// records the tokens it was sent. With status 0 it answers only when it goes away, so
// no handler is left waiting at exit.
struct ShowListener
{
    QStringList tokens;
    std::unique_ptr<HttpServer> server;
    bool released = false;
    int waiting = 0;

    ShowListener(quint16 port, int status)
    {
        HttpRouter router;
        router.add("POST", apiRoutePath(ApiRoute::show),
                   [this, status](HttpRequest &request) -> QCoro::Task<HttpResponse> {
                       tokens << request.queryValue(u"token").value_or(QStringLiteral("<none>"));
                       if (status == 0) {
                           ++waiting;
                           while (!released)
                               co_await QCoro::sleepFor(std::chrono::milliseconds(10));
                           --waiting;
                       }
                       co_return HttpResponse::text(status, QStringLiteral("{}"));
                   });
        server = std::make_unique<HttpServer>(TestIdentity::server().certificate, TestIdentity::server().key,
                                              std::move(router));
        server->start(QHostAddress::LocalHost, port);
    }
    ~ShowListener()
    {
        released = true;
        QVERIFY(QTest::qWaitFor([this] { return waiting == 0; }));
    }
};

// The settings store under an application-data home, or nothing when none is there.
QJsonObject storeUnder(const QString &home)
{
    QDirIterator files(home, {QStringLiteral("settings.json")}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {};
    QFile file(files.next());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Launches of the program on a home of their own.
QProcessEnvironment homeEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    return environment;
}

constexpr int kLaunchWaitMs = 120000;

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private:
    static QJsonObject storedSettings()
    {
        QFile file(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                       .filePath(QStringLiteral("settings.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static QJsonObject readJson(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    static void writeSettings(const QJsonObject &settings)
    {
        QFile file(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                       .filePath(QStringLiteral("settings.json")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(settings).toJson());
    }

    // The port of the store that the first start made.
    quint16 storedPort() const
    {
        return static_cast<quint16>(storedSettings().value("port").toInteger(41283));
    }

    StoredSecurityContext m_identity;

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(kApplicationName);
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // Runs first: the home folder is still empty.
    void firstStartMakesStoreIdentityAndWindow()
    {
        QVERIFY(storedSettings().isEmpty());
        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        QVERIFY(app->container);

        const QJsonObject stored = storedSettings();
        QCOMPARE(stored.value("version").toInteger(), 3);
        m_identity = app->persistence->getSecurityContext();
        QVERIFY(!m_identity.certificate.isEmpty());
        QCOMPARE(stored.value("cert").toString(), m_identity.certificate);
        QVERIFY(!stored.value("key").toString().isEmpty());
        // Made while the window was up, yet before the container that serves with it.
        QCOMPARE(app->container->read(securityContextProvider), m_identity);

        const DeviceInfo device = app->container->read(deviceRawInfoProvider);
        QCOMPARE(device.deviceType, DeviceType::linux);
        QCOMPARE(device.deviceModel, QStringLiteral("Linux"));
        QCOMPARE(device.monitorCount, std::optional<qint64>(QGuiApplication::screens().size()));

        QVERIFY(app->window);
        QTRY_VERIFY(app->window->isVisible());
        QVERIFY(app->window->width() >= 400 && app->window->height() >= 500);
    }

    // The theme follows the settings, the home-tab slot the home shell, and the
    // welcome flag lands in the settings store.
    void viewsFollowTheContainer()
    {
        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        Container &container = *app->container;

        awaitTask(container.notifier(settingsProvider).setThemeMode(ThemeMode::dark));
        awaitTask(container.notifier(settingsProvider).setPrimaryColor(0xFF3366CCu));
        QCOMPARE(app->ui->theme.themeMode(), ThemeMode::dark);
        QVERIFY(app->ui->theme.isDark());
        QCOMPARE(app->ui->theme.seed(), QRgb(0xFF3366CC));

        app->ui->homeShell.selectHomeTab(static_cast<int>(HomeTab::gallery));
        QCOMPARE(container.read(homeTabProvider), HomeTab::gallery);

        awaitTask(app->ui->rootPage.runCompleteWelcome());
        QCOMPARE(storedSettings().value("welcome_completed"), QJsonValue(true));

        // Back to the defaults for the launches that follow.
        awaitTask(container.notifier(settingsProvider).setThemeMode(ThemeMode::system));
        awaitTask(container.notifier(settingsProvider).setPrimaryColor(std::nullopt));
    }

    // The shown language has its plural rule before the window, every other language
    // once the home page has started.
    void pluralRulesOfTheShownLanguageFirst()
    {
        QJsonObject settings = storedSettings();
        settings.insert(QStringLiteral("locale"), QStringLiteral("fr"));
        writeSettings(settings);
        const auto ruled = [](AppLocale locale) {
            return bool(LocaleSettings::instance()
                            .builtTables()
                            .value(locale, Translations::english())
                            .meta()
                            .pluralRule);
        };

        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        QCOMPARE(LocaleSettings::instance().currentAppLocale(), AppLocale::fr);
        QVERIFY(ruled(AppLocale::fr));
        awaitTask(startHomePage(*app));
        for (const AppLocale locale : appLocaleValues()) {
            if (locale != AppLocale::en && locale != AppLocale::de)
                QVERIFY2(ruled(locale), qPrintable(languageTag(locale)));
        }

        app.reset();
        settings.remove(QStringLiteral("locale"));
        writeSettings(settings);
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en));
    }

    void probeAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("withIdentity");
        QTest::addColumn<bool>("answered");
        QTest::newRow("shown") << 200 << true << true;
        QTest::newRow("no content") << 204 << true << true;
        QTest::newRow("token refused") << 403 << true << false;
        QTest::newRow("server error") << 500 << true << false;
        // A first start still making its identity, or a store just reset.
        QTest::newRow("shown to a launch without an identity") << 200 << false << true;
    }

    // The listener shares this test's event loop, so the handshake gets more than the
    // real 100 ms: on a loaded machine the test's own side can take longer than that.
    void probeAnswer()
    {
        QFETCH(int, status);
        QFETCH(bool, withIdentity);
        QFETCH(bool, answered);
        const quint16 port = freeTcpPort();
        ShowListener listener(port, status);
        std::optional<StoredSecurityContext> identity;
        if (withIdentity)
            identity = m_identity;
        const bool shown = awaitTask(SingleInstanceProbe::askRunningInstance(
            identity, port, SingleInstanceProbe::kAnswerLimit, std::chrono::milliseconds(1000)));
        QCOMPARE(shown, answered);
        QCOMPARE(listener.tokens, QStringList{kApplicationId});
    }

    void probeWithoutListenerFails()
    {
        QVERIFY(!awaitTask(SingleInstanceProbe::askRunningInstance(m_identity, freeTcpPort())));
    }

    // Past the handshake the probe waits only as long as it is told to. The listener
    // shares this test's event loop, so the handshake gets more than the real 100 ms.
    void probeGivesUpOnSilentInstance()
    {
        const quint16 port = freeTcpPort();
        ShowListener listener(port, 0);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!awaitTask(SingleInstanceProbe::askRunningInstance(
            m_identity, port, std::chrono::milliseconds(1500), std::chrono::milliseconds(1000))));
        QCOMPARE(listener.tokens.size(), 1);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // The first instance starts its own server after its first frame; a second launch
    // of the program (a process of its own, as a user starts it) reaches that server,
    // brings the first window to the front and ends. No text is shown without its
    // values on the way.
    void secondLaunchBringsFirstWindowForward()
    {
        LogRecorder log;
        std::unique_ptr<RunningApp> first = awaitTask(preInit({}));
        QVERIFY(first);
        awaitTask(startHomePage(*first));
        QVERIFY(first->container->read(serverProvider).has_value());
        QVERIFY(!first->ui->homeShell.isServerErrorShown());
        QCOMPARE(log.lines(QStringLiteral("Translations")), QStringList());

        first->window->hide();
        QTRY_VERIFY(!first->window->isVisible());
        // The second launch cannot take the data folder the first holds, so it waits for
        // the first to answer however loaded the machine is, and ends.
        QProcess second;
        second.start(QStringLiteral(GLINTPANE_EXECUTABLE), QStringList());
        QVERIFY(QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, kLaunchWaitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(first->window->isVisible());
    }

    // Two launches at once on a fresh home: one is the instance, the other brings it
    // forward and ends without writing; the store is the instance's, whole.
    void twoLaunchesAtOnceOnAFreshHome()
    {
        QTemporaryDir home;
        QProcess launches[2];
        for (QProcess &launch : launches) {
            launch.setProcessEnvironment(homeEnvironment(home.path()));
            launch.start(QStringLiteral(GLINTPANE_EXECUTABLE), QStringList());
        }
        for (QProcess &launch : launches)
            QVERIFY(launch.waitForStarted());
        const auto oneEnded = [&launches] {
            return launches[0].state() == QProcess::NotRunning || launches[1].state() == QProcess::NotRunning;
        };
        QVERIFY(QTest::qWaitFor(oneEnded, kLaunchWaitMs));
        QProcess &ended = launches[0].state() == QProcess::NotRunning ? launches[0] : launches[1];
        QProcess &instance = &ended == &launches[0] ? launches[1] : launches[0];
        QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended.exitCode(), 0);
        QCOMPARE(instance.state(), QProcess::Running);
        const QString fingerprint = storeUnder(home.path()).value("fingerprint").toString();
        QCOMPARE(fingerprint.size(), 40);

        // Without a system bus here the instance may not hear the signal; it ends either way.
        instance.terminate();
        QVERIFY(instance.waitForFinished(kLaunchWaitMs));
        const QJsonObject stored = storeUnder(home.path());
        QCOMPARE(stored.value("fingerprint").toString(), fingerprint);
        QCOMPARE(stored.value("version").toInteger(), 3);
    }

    // Right after a reset the running instance still serves while its store is empty;
    // a launch then finds it, brings it forward and leaves the emptied store as it is.
    void launchAfterResetLeavesTheStoreAlone()
    {
        std::unique_ptr<RunningApp> first = awaitTask(preInit({}));
        QVERIFY(first);
        awaitTask(startHomePage(*first));
        QVERIFY(first->container->read(serverProvider).has_value());
        first->window->hide();
        QTRY_VERIFY(!first->window->isVisible());
        first->persistence->resetAppData();
        QCOMPARE(storedSettings(), QJsonObject());

        QProcess second;
        second.start(QStringLiteral(GLINTPANE_EXECUTABLE), QStringList());
        QVERIFY(QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, kLaunchWaitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY(first->window->isVisible());
        QCOMPARE(storedSettings(), QJsonObject());
        first.reset();
        // The next start is a first start again.
        std::unique_ptr<RunningApp> restarted = awaitTask(preInit({QStringLiteral("/startup")}));
        QVERIFY(restarted);
        QVERIFY(storedSettings().value("fingerprint").toString() != m_identity.certificateHash);
        m_identity = restarted->persistence->getSecurityContext();
    }

    // A launch whose folder another process holds waits for that instance to answer,
    // and says what it waits for; it takes the folder when that process ends meanwhile,
    // and without either it ends at its budget, saying so, with nothing written.
    void launchOnAHeldFolder()
    {
        const QString folder = PersistenceService::dataFolderPath();
        const QJsonObject before = storedSettings();
        {
            StoreLock holder(folder);
            QCOMPARE(holder.state(), StoreLock::State::held);
            QVERIFY_THROWS_EXCEPTION(InstanceNotAnswering,
                                     awaitTask(preInit({}, std::chrono::milliseconds(1500))));
            QCOMPARE(storedSettings(), before);

            StoreLock waiting(folder);
            QCOMPARE(waiting.state(), StoreLock::State::heldByAnother);
            // The holder ends once the waiting launch has said what it waits for.
            const LogRecorder log;
            QTimer ending;
            ending.setInterval(20);
            connect(&ending, &QTimer::timeout, this, [&] {
                if (!log.lines(QStringLiteral("Init"), LogLevel::Info).isEmpty())
                    holder.release();
            });
            ending.start();
            const auto outcome = awaitTask(SingleInstanceProbe::askInstanceHolding(
                waiting, PersistenceService::storeFilePath(folder), std::chrono::milliseconds(60000)));
            QCOMPARE(outcome, SingleInstanceProbe::HeldStoreOutcome::lockTaken);
            QCOMPARE(waiting.state(), StoreLock::State::held);
            const QStringList told = log.lines(QStringLiteral("Init"), LogLevel::Info);
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().startsWith(QStringLiteral("Another instance holds ") +
                                             QDir::toNativeSeparators(folder)) &&
                         told.first().contains(QStringLiteral("waiting up to 60 s")),
                     qPrintable(told.first()));
        }
        QVERIFY(!QFile::exists(StoreLock::lockFilePath(folder)));
    }

    void restartShowsTheWindow()
    {
        QCOMPARE(restartArguments({"/startup", "-v", "-startup", "--verbose"}),
                 (QStringList{"-v", "--verbose"}));
    }

    void secondLaunchShowsNothingWhileInstanceAnswers()
    {
        ShowListener listener(storedPort(), 200);
        QVERIFY(listener.server->isListening());
        // As above: a launch that missed the answer on a loaded machine carries on as
        // an instance of its own; it is ended and made again, a few times at most.
        bool showedNothing = false;
        for (int attempt = 0; attempt < 3 && !showedNothing; ++attempt)
            showedNothing = !awaitTask(preInit({}));
        QVERIFY(showedNothing);
        QVERIFY(!listener.tokens.isEmpty());
        QCOMPARE(listener.tokens, QStringList(listener.tokens.size(), kApplicationId));
    }

    // Something on the port that takes the connection and never speaks TLS.
    void silentPortDoesNotHoldStartUp()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, storedPort()));
        QList<QTcpSocket *> accepted;
        connect(&silent, &QTcpServer::newConnection, this,
                [&] { accepted << silent.nextPendingConnection(); });

        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<RunningApp> app = awaitTask(preInit({QStringLiteral("/startup")}));
        QVERIFY(app);
        QVERIFY(!accepted.isEmpty());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // No tray under the test display: a hidden start leaves the window minimised.
        QVERIFY(!app->window->isVisible() || (app->window->windowStates() & Qt::WindowMinimized));
    }

    // A certificate that does not parse is an unusable identity: the store is kept
    // aside, a new identity is made, the user is told, and the server listens.
    void unusableCertificateGivesANewIdentity()
    {
        QJsonObject stored = storedSettings();
        const QString oldFingerprint = stored.value("fingerprint").toString();
        stored.insert("cert", QStringLiteral("bm90IGEgY2VydGlmaWNhdGU="));
        writeSettings(stored);

        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        const std::optional<StoreRecovery> recovery = app->persistence->recovery();
        QVERIFY(recovery);
        QCOMPARE(recovery->kind, StoreRecovery::Kind::unusableIdentity);
        QCOMPARE(readJson(recovery->keptFile).value("cert").toString(), "bm90IGEgY2VydGlmaWNhdGU=");
        const QString newFingerprint = storedSettings().value("fingerprint").toString();
        QVERIFY(newFingerprint != oldFingerprint && newFingerprint.size() == 40);

        awaitTask(startHomePage(*app));
        QVERIFY(app->container->read(serverProvider).has_value());
        QVERIFY(app->ui->snackBars.isError());
        QVERIFY2(app->ui->snackBars.message().contains(QFileInfo(recovery->keptFile).fileName()),
                 qPrintable(app->ui->snackBars.message()));
        m_identity = app->persistence->getSecurityContext();
    }

    // A store folder that cannot be written: the app starts, serves, and says once that
    // its settings cannot be saved.
    void readOnlyStoreFolderStartsAndSaysSo()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QJsonObject stored = storedSettings();
        SmallDisk disk(1 << 20, folder);
        GLINTPANE_MOUNT_SMALL_DISK(disk);
        writeSettings(stored);
        QVERIFY(disk.makeReadOnly());

        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        awaitTask(startHomePage(*app));
        QVERIFY(app->container->read(serverProvider).has_value());
        // A change of a setting, as the user or the window makes one.
        app->window->setPosition(app->window->position() + QPoint(7, 7));
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, app->persistence->set(&SettingsState::captureMode, 1));
        QTRY_VERIFY(app->ui->snackBars.isError());
        QCOMPARE(app->ui->snackBars.message(), currentTranslations().text("errors.settingsNotSaved"));
        QCOMPARE(storedSettings(), stored);
    }

    // A damaged store in a folder that cannot be written can be neither read nor kept
    // aside: it is left byte for byte, the app starts on settings held in memory, serves,
    // and says both.
    void damagedStoreInReadOnlyFolderIsLeftAlone()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QString path = QDir(folder).filePath(QStringLiteral("settings.json"));
        const QByteArray damaged = R"({"fingerprint": "0123", "favorites": [)";
        SmallDisk disk(1 << 20, folder);
        GLINTPANE_MOUNT_SMALL_DISK(disk);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        QVERIFY(disk.makeReadOnly());

        std::unique_ptr<RunningApp> app = awaitTask(preInit({}));
        QVERIFY(app);
        const std::optional<StoreRecovery> recovery = app->persistence->recovery();
        QVERIFY(recovery);
        QCOMPARE(recovery->kind, StoreRecovery::Kind::unreadableStoreLeftInPlace);
        awaitTask(startHomePage(*app));
        QTRY_VERIFY(app->container->read(serverProvider).has_value());
        QVERIFY(app->ui->snackBars.isError());
        const Translations texts = currentTranslations();
        QVERIFY2(app->ui->snackBars.message().contains(texts.text("errors.settingsNotSaved")),
                 qPrintable(app->ui->snackBars.message()));
        QVERIFY2(app->ui->snackBars.message().contains(QDir::toNativeSeparators(path)),
                 qPrintable(app->ui->snackBars.message()));
        // Changes work for this run and never reach the file.
        app->persistence->set(&SettingsState::captureMode, 1);
        QCOMPARE(app->persistence->readSettings().captureMode, 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
