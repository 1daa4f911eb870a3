// The name and port rows against a running server on loopback: the same name changes
// nothing, another name is stored and the server comes back with it, a blank name is
// ignored; OK in the port dialog restarts the server.
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_notifier.h"
#include "support/await_task.h"
#include "support/fake_network_address_source.h"
#include "support/server_test_fixture.h"
#include "ui/pages/settings/network_settings_dialog_model.h"
#include "ui/pages/settings/settings_page_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QTest>

using namespace Glintpane;

namespace {

// A server running on loopback as "Desk" on a fixed port (the test has a network
// namespace of its own), and the settings page over its container.
struct RunningServer
{
    ServerTestFixture fixture;
    AppNavigator navigator{nullptr};
    SnackBarHost snackBars{nullptr};
    ViewTexts texts{nullptr};
    ScreenServices services{navigator, snackBars, texts};
    std::unique_ptr<SettingsPageModel> page;
    std::optional<ServerState> before;

    explicit RunningServer(qint64 port)
    {
        fixture.overrides.append(networkAddressSourceProvider.overrideWith(
            std::shared_ptr<NetworkAddressSource>(std::make_shared<FakeNetworkAddressSource>())));
        fixture.overrides.append(dynamicColorsProvider.overrideWith(std::optional<DynamicColors>()));
        fixture.create();
        fixture.persistence().set(&SettingsState::deviceName, QStringLiteral("Desk"));
        fixture.persistence().set(&SettingsState::port, port);
        awaitTask(fixture.server().startServer(QStringLiteral("Desk"), port));
        before = fixture.container().read(serverProvider);
        page = std::make_unique<SettingsPageModel>(services, texts);
        page->attach(fixture.container(),
                     SettingsPageHooks{.openUrl = [](const QUrl &) {},
                                       .multicastRestartDelay = std::chrono::milliseconds(10)});
    }

    std::optional<ServerState> now() { return fixture.container().read(serverProvider); }
};

} // namespace

class TestSettingsRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameDialogAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<QString>("alias");
        QTest::newRow("same name") << "Desk" << false << "Desk";
        QTest::newRow("other name") << "Study" << true << "Study";
        QTest::newRow("blank") << "" << false << "Desk";
    }
    void nameDialogAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, restarted);
        QFETCH(QString, alias);
        RunningServer server(41283);
        QVERIFY(server.before);

        auto change = server.page->changeDeviceName();
        QCOMPARE(server.navigator.depth(), 1);
        server.navigator.pop(answer);
        awaitTask(std::move(change));

        const std::optional<ServerState> after = server.now();
        QVERIFY(after);
        QCOMPARE(after->alias, alias);
        QCOMPARE(after->port, server.before->port);
        QCOMPARE(server.fixture.persistence().get(&SettingsState::deviceName), alias);
        QCOMPARE(after->httpServer != server.before->httpServer, restarted);
        QVERIFY(!server.snackBars.isShown());
    }

    // OK without a change still restarts the server on the stored port.
    void portDialogOkRestartsTheServer()
    {
        RunningServer server(41290);
        QVERIFY(server.before);

        auto change = server.page->changePortAndDiscovery();
        QCOMPARE(server.navigator.depth(), 1);
        auto *dialog = qobject_cast<NetworkSettingsDialogModel *>(
            server.navigator.top()->properties().value("model").value<QObject *>());
        QVERIFY(dialog);
        dialog->save(dialog->portText(), dialog->multicastText(), dialog->ipRangeText(),
                     dialog->multicastScan(), dialog->mdnsScan(), dialog->fullNetScan());
        awaitTask(std::move(change));
        QCOMPARE(server.navigator.depth(), 0);
        const std::optional<ServerState> after = server.now();
        QVERIFY(after);
        QCOMPARE(after->port, 41290);
        QVERIFY(after->httpServer != server.before->httpServer);
        QVERIFY(!server.snackBars.isShown());
        QTest::qWait(50);
    }
};

QTEST_MAIN(TestSettingsRestart)
#include "tst_settings_restart.moc"
