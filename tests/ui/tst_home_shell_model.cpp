// The home shell's destination, its narrow and wide forms, the drawer's pages and
// the server restart behind the red entry.
#include "ui/pages/home_shell/home_shell_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace Glintpane;

Q_DECLARE_METATYPE(HomeTab)

namespace {

struct Fixture
{
    AppNavigator navigator{nullptr};
    SnackBarHost snackBars{nullptr};
    ViewTexts texts{nullptr};
    ScreenServices services{navigator, snackBars, texts};
    HomeShellModel shell{services, texts};
    int restarts = 0;
    int quickScans = 0;
    bool restartFails = false;

    Fixture()
    {
        shell.setServerOperations(
            [this]() -> QCoro::Task<> {
                ++restarts;
                if (restartFails)
                    throw std::runtime_error("Port 41283 is in use");
                co_return;
            },
            [this]() -> QCoro::Task<> {
                ++quickScans;
                co_return;
            });
    }
};

} // namespace

class TestHomeShellModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionChangesDestinationAndSlot_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("bottomBar");
        QTest::newRow("capture") << 0 << 0 << 0;
        QTest::newRow("devices") << 2 << 2 << 2;
        QTest::newRow("settings") << 3 << 3 << 0;
        QTest::newRow("about") << 4 << 4 << 0;
        QTest::newRow("server-error entry is no destination") << 5 << 0 << 0;
        QTest::newRow("negative") << -1 << 0 << 0;
    }
    void selectionChangesDestinationAndSlot()
    {
        QFETCH(int, index);
        QFETCH(int, current);
        QFETCH(int, bottomBar);
        Fixture f;
        QSignalSpy selected(&f.shell, &HomeShellModel::homeTabSelected);
        f.shell.selectHomeTab(index);
        QCOMPARE(f.shell.currentTabIndex(), current);
        QCOMPARE(f.shell.bottomBarIndex(), bottomBar);
        QCOMPARE(selected.count(), index >= 0 && index <= 4 ? 1 : 0);
        if (!selected.isEmpty())
            QCOMPARE(selected.first().first().value<HomeTab>(), HomeTab(current));
    }

    // Made narrow while settings or about is shown, the shell goes to capture after
    // the frame; a wide window keeps them.
    void narrowingLeavesSettingsForCapture()
    {
        Fixture f;
        f.shell.setWindowWidth(820);
        f.shell.selectHomeTab(3);
        f.shell.setWindowWidth(700);
        QVERIFY(!f.shell.isNarrow());
        QCoreApplication::processEvents();
        QCOMPARE(f.shell.currentTab(), HomeTab::settings);

        f.shell.setWindowWidth(699);
        QVERIFY(f.shell.isNarrow());
        QCOMPARE(f.shell.currentTab(), HomeTab::settings);
        QTRY_COMPARE(f.shell.currentTab(), HomeTab::capture);
    }

    void narrowDrawerOpensSettingsAndAboutAsPages_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("fromDrawer");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pushed");
        QTest::newRow("side panel settings") << 3 << false << 3 << 0;
        QTest::newRow("drawer settings") << 3 << true << 0 << 1;
        QTest::newRow("drawer about") << 4 << true << 0 << 1;
        QTest::newRow("drawer gallery") << 1 << true << 1 << 0;
    }
    void narrowDrawerOpensSettingsAndAboutAsPages()
    {
        QFETCH(int, index);
        QFETCH(bool, fromDrawer);
        QFETCH(int, current);
        QFETCH(int, pushed);
        Fixture f;
        f.shell.onNavigationSelected(index, fromDrawer);
        QCOMPARE(f.shell.currentTabIndex(), current);
        QCOMPARE(f.navigator.depth(), pushed);
        if (pushed) {
            QCOMPARE(f.navigator.top()->kind(), NavigatorRoute::Kind::Page);
            QCOMPARE(f.navigator.top()->properties().value(QStringLiteral("standalone")), QVariant(true));
            QCOMPARE(f.navigator.top()->properties().value(QStringLiteral("tab")), QVariant(index));
        }
    }

    void serverErrorOnlyAfterStartup()
    {
        Fixture f;
        QVERIFY(!f.shell.isServerErrorShown());
        f.shell.setStartupDone(true);
        QVERIFY(f.shell.isServerErrorShown());
        QSignalSpy shown(&f.shell, &HomeShellModel::serverErrorShownChanged);
        f.shell.setServerRunning(true);
        QVERIFY(!f.shell.isServerErrorShown());
        QCOMPARE(shown.count(), 1);
    }

    void restartAsksFirst_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("restartFails");
        QTest::addColumn<int>("restarts");
        QTest::addColumn<int>("quickScans");
        QTest::addColumn<QString>("snackBar");
        QTest::addColumn<bool>("errorBar");
        QTest::newRow("dismissed") << QVariant() << false << 0 << 0 << QString() << false;
        QTest::newRow("confirmed") << QVariant(true) << false << 1 << 1 << "Server restarted" << false;
        QTest::newRow("failed restart") << QVariant(true) << true << 1 << 0 << "Port 41283 is in use" << true;
    }
    void restartAsksFirst()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, restartFails);
        QFETCH(int, restarts);
        QFETCH(int, quickScans);
        QFETCH(QString, snackBar);
        QFETCH(bool, errorBar);
        Fixture f;
        f.restartFails = restartFails;
        f.shell.onNavigationSelected(HomeShellModel::serverErrorEntry, false);
        QCOMPARE(f.navigator.depth(), 1);
        const NavigatorRoute *sheet = f.navigator.top();
        QCOMPARE(sheet->properties().value(QStringLiteral("title")),
                 QVariant(QStringLiteral("Server Error")));
        QCOMPARE(sheet->properties().value(QStringLiteral("actionLabel")),
                 QVariant(QStringLiteral("Restart Server")));
        QCOMPARE(sheet->properties().value(QStringLiteral("destructive")), QVariant(true));
        f.navigator.pop(answer);
        QCoreApplication::processEvents();
        QCOMPARE(f.restarts, restarts);
        QCOMPARE(f.quickScans, quickScans);
        QCOMPARE(f.snackBars.isShown(), !snackBar.isEmpty());
        if (!snackBar.isEmpty()) {
            QCOMPARE(f.snackBars.message(), snackBar);
            QCOMPARE(f.snackBars.isError(), errorBar);
        }
    }
};

QTEST_GUILESS_MAIN(TestHomeShellModel)
#include "tst_home_shell_model.moc"
