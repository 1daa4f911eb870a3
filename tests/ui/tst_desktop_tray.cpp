#include "support/fake_tray_service.h"
#include "support/log_recorder.h"
#include "ui/desktop/app_quitter.h"
#include "ui/desktop/tray_controller.h"
#include "ui/desktop/tray_service_qt.h"

#include <QCoroTimer>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using namespace Glintpane;

namespace {

const QString kIcon = QStringLiteral(":/assets/img/menubar-36.png");

} // namespace

class TstDesktopTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A language change calls initTray again: one icon, the new language's labels.
    void initTrayTwiceLeavesOneIcon()
    {
        FakeTrayService tray;
        TrayMenuTexts texts{"Show Glintpane", "Quit"};
        TrayController controller(
            tray, nullptr, [&] { return texts; }, [] {});

        controller.initTray();
        texts = {"Glintpane anzeigen", "Beenden"};
        controller.initTray();

        const QStringList once{"destroy", "icon " + kIcon, "menu", "tooltip Glintpane"};
        QCOMPARE(tray.calls, once + once);
        // A right-to-left language mirrors the menu.
        texts.direction = Qt::RightToLeft;
        controller.initTray();
        QCOMPARE(tray.calls.mid(8, 3), (QStringList{"destroy", "icon " + kIcon, "menu mirrored"}));
        texts.direction = Qt::LeftToRight;
        controller.initTray();
        QVERIFY(tray.iconShown);
        QCOMPARE(tray.menu.size(), 2);
        QCOMPARE(tray.menu[0].key, QStringLiteral("open"));
        QCOMPARE(tray.menu[0].label, QStringLiteral("Glintpane anzeigen"));
        QCOMPARE(tray.menu[1].key, QStringLiteral("close"));
        QCOMPARE(tray.menu[1].label, QStringLiteral("Beenden"));
        QCOMPARE(tray.toolTip, QStringLiteral("Glintpane"));
    }

    void initTrayFailureIsLoggedNotThrown()
    {
        LogRecorder log;
        FakeTrayService tray;
        tray.failIcon = true;
        TrayController controller(
            tray, nullptr, [] { return TrayMenuTexts{}; }, [] {});

        controller.initTray();

        QCOMPARE(tray.calls, (QStringList{"destroy", "icon " + kIcon}));
        QCOMPARE(log.lines("TrayHelper"), QStringList{"Failed to init tray | icon refused"});
    }

    void menuChoice_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<bool>("quits");
        QTest::newRow("open") << "open" << true << false;
        QTest::newRow("close") << "close" << false << true;
        QTest::newRow("other letter case") << "Open" << false << false;
        QTest::newRow("unknown key") << "quit" << false << false;
        QTest::newRow("empty key") << "" << false << false;
    }

    void menuChoice()
    {
        QFETCH(QString, key);
        QFETCH(bool, shows);
        QFETCH(bool, quits);
        FakeTrayService tray;
        QWindow window;
        int quitCalls = 0;
        TrayController controller(
            tray, &window, [] { return TrayMenuTexts{}; }, [&] { ++quitCalls; });

        tray.chooseEntry(key);

        QCOMPARE(window.isVisible(), shows);
        QCOMPARE(quitCalls, quits ? 1 : 0);
    }

    void qtTrayMenuReportsTheChosenKey()
    {
        TrayServiceQt tray;
        tray.setIcon(TrayController::trayIconAsset());
        tray.setContextMenu({{"open", "Show Glintpane"}, {"close", "Quit", false}}, Qt::RightToLeft);
        QCOMPARE(tray.menu()->layoutDirection(), Qt::RightToLeft);
        QSignalSpy chosen(&tray, &TrayService::menuEntryChosen);

        const QList<QAction *> actions = tray.menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("Show Glintpane"));
        QVERIFY(!actions[1]->isEnabled());
        actions[0]->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toString(), QStringLiteral("open"));

        tray.destroy();
        QVERIFY(!tray.menu());
        QVERIFY_THROWS_EXCEPTION(TrayError, tray.setIcon(":/assets/img/missing.png"));
    }

    // Quit chosen in the real menu, wired as the desktop shell wires it: the tray goes
    // while its own QAction is still delivering triggered, so it must only go later.
    void quitFromTheRealMenuEndsCleanly()
    {
        TrayServiceQt tray;
        int announcements = 0;
        QList<int> exitCodes;
        AppQuitter quitter(
            &tray,
            [&announcements]() -> QCoro::Task<void> {
                ++announcements;
                co_return;
            },
            [&exitCodes](int code) { exitCodes << code; });
        TrayController controller(
            tray, nullptr,
            [] {
                return TrayMenuTexts{"Show Glintpane", "Quit"};
            },
            [&quitter] { quitter.quitApp(); });
        controller.initTray();
        QPointer<QMenu> menu = tray.menu();
        QVERIFY(menu);

        menu->actions().at(1)->trigger();

        // The menu outlives its signal: the platform's tray code still uses it after
        // the handlers return (over D-Bus with a StatusNotifierItem).
        QVERIFY(menu);
        QCOMPARE(announcements, 1);
        QCOMPARE(exitCodes, QList<int>{0});
        QVERIFY(!tray.menu());
        QTRY_VERIFY(!menu);
    }

    // The tray goes first, the process ends only after the announcement has gone out.
    void quitAnnouncesBeforeTheExit()
    {
        FakeTrayService tray;
        tray.setIcon(kIcon);
        QTimer announcementSent;
        announcementSent.start(std::chrono::hours(1));
        int announcements = 0;
        QList<int> exitCodes;
        AppQuitter quitter(
            &tray,
            [&]() -> QCoro::Task<void> {
                ++announcements;
                co_await announcementSent;
            },
            [&](int code) { exitCodes << code; });

        quitter.quitApp();
        quitter.quitApp();
        QVERIFY(!tray.iconShown);
        QCOMPARE(announcements, 1);
        QVERIFY(exitCodes.isEmpty());

        announcementSent.start(0);
        QTRY_COMPARE(exitCodes, QList<int>{0});
        QCOMPARE(announcements, 1);
    }

    void quitEndsEvenWhenTheAnnouncementFails()
    {
        LogRecorder log;
        QList<int> exitCodes;
        AppQuitter quitter(
            nullptr,
            []() -> QCoro::Task<void> {
                throw std::runtime_error("no route");
                co_return;
            },
            [&](int code) { exitCodes << code; });
        quitter.quitApp();
        QCOMPARE(exitCodes, QList<int>{0});
        QCOMPARE(log.lines("WindowWatcher"), QStringList{"Failed to announce exit | no route"});
    }
};

QTEST_MAIN(TstDesktopTray)
#include "tst_desktop_tray.moc"
