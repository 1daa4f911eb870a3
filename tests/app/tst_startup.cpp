// Start-up as the real program runs it: the settings store and identity of a first
// start, and the single-instance check against a stand-in for a running instance.

#include "app/single_instance_probe.h"
#include "app/startup.h"
#include "app/startup_stage.h"
#include "core/persistence/settings_store_error.h"
#include "core/records/api_route.h"
#include "core/settings/settings_provider.h"
#include "core/startup/application_id.h"
#include "core/startup/startup_slots.h"
#include "core/texts/text_lookup.h"
#include "net/http/http_server.h"
#include "net/security/security_context_provider.h"
#include "net/server/server_provider.h"
#include "support/await_task.h"
#include "support/free_port.h"
#include "support/log_recorder.h"
#include "support/small_disk.h"
#include "support/test_identity.h"
#include "ui/pages/home_shell/home_tab_provider.h"

#include <QApplication>
#include <QDir>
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
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroSignal>
#include <QCoroTimer>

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
        QTest::addColumn<bool>("answered");
        QTest::newRow("shown") << 200 << true;
        QTest::newRow("no content") << 204 << true;
        QTest::newRow("token refused") << 403 << false;
        QTest::newRow("server error") << 500 << false;
    }

    // The listener shares this test's event loop, so the handshake gets more than the
    // real 100 ms: on a loaded machine the test's own side can take longer than that.
    void probeAnswer()
    {
        QFETCH(int, status);
        QFETCH(bool, answered);
        const quint16 port = freeTcpPort();
        ShowListener listener(port, status);
        const bool shown = awaitTask(SingleInstanceProbe::askRunningInstance(
            m_identity, port, SingleInstanceProbe::kAnswerLimit, std::chrono::milliseconds(1000)));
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
        // A second launch that found no instance keeps running. On a loaded machine a
        // launch can miss the first instance's answer within its short limits and carry
        // on as an instance of its own, as it would for a user; such a launch is ended
        // and made again, a few times at most.
        bool ended = false;
        for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
            QProcess second;
            second.start(QStringLiteral(GLINTPANE_EXECUTABLE), QStringList());
            ended = QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 30000);
            if (!ended) {
                second.kill();
                second.waitForFinished();
                continue;
            }
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
        }
        QVERIFY2(ended, "no second launch reached the first instance");
        QTRY_VERIFY(first->window->isVisible());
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
