// The snack-bar rules: durations by kind, one bar at a time, action or close
// button, floating only with a margin.
#include "ui/services/snack_bar_host.h"

#include <QSignalSpy>
#include <QTest>

using namespace Glintpane;

class TestSnackBarHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindSetsColoursAndDuration_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("duration");
        QTest::newRow("error") << true << 10000;
        QTest::newRow("info") << false << 4000;
    }
    void kindSetsColoursAndDuration()
    {
        QFETCH(bool, error);
        QFETCH(int, duration);
        SnackBarHost host{nullptr};
        if (error)
            host.showError(QStringLiteral("Port in use"));
        else
            host.showInfo(QStringLiteral("Server restarted"));
        QVERIFY(host.isShown());
        QCOMPARE(host.isError(), error);
        QCOMPARE(host.durationMs(), duration);
        QVERIFY2(host.remainingMs() > duration - 1000 && host.remainingMs() <= duration,
                 qPrintable(QString::number(host.remainingMs())));
        QVERIFY(host.hasCloseButton());
        QVERIFY(!host.isFloating());
    }

    // A second bar hides the first and starts its own duration.
    void newBarReplacesTheShownOne()
    {
        SnackBarHost host{nullptr};
        bool firstActionRan = false;
        host.showError(QStringLiteral("first"),
                       SnackBarAction{QStringLiteral("Retry"), [&] { firstActionRan = true; }}, std::nullopt);
        const int firstSerial = host.serial();
        host.showInfo(QStringLiteral("second"));
        QCOMPARE(host.message(), QStringLiteral("second"));
        QVERIFY(host.serial() != firstSerial);
        QCOMPARE(host.durationMs(), 4000);
        QVERIFY(host.remainingMs() <= 4000);
        QVERIFY(!host.hasAction());
        host.triggerAction();
        QVERIFY(!firstActionRan);
        QVERIFY(host.isShown());
    }

    void actionReplacesCloseButtonAndHidesOnPress()
    {
        SnackBarHost host{nullptr};
        int runs = 0;
        host.showInfo(QStringLiteral("Screenshot added to Gallery"),
                      SnackBarAction{QStringLiteral("Show"), [&] { ++runs; }}, std::nullopt);
        QVERIFY(host.hasAction());
        QVERIFY(!host.hasCloseButton());
        QCOMPARE(host.actionLabel(), QStringLiteral("Show"));
        host.triggerAction();
        QCOMPARE(runs, 1);
        QVERIFY(!host.isShown());
        QCOMPARE(host.remainingMs(), -1);
        host.triggerAction();
        QCOMPARE(runs, 1);
    }

    // An action may show the next snack bar; it must stay on screen.
    void actionMayShowTheNextBar()
    {
        SnackBarHost host{nullptr};
        host.showError(QStringLiteral("Devices are not paired"),
                       SnackBarAction{QStringLiteral("Pair"), [&] { host.showInfo(QStringLiteral("Sent")); }},
                       std::nullopt);
        host.triggerAction();
        QVERIFY(host.isShown());
        QCOMPARE(host.message(), QStringLiteral("Sent"));
    }

    void marginMakesItFloat()
    {
        SnackBarHost host{nullptr};
        host.showInfo(QStringLiteral("floating"), std::nullopt, QMarginsF(16, 0, 16, 90));
        QVERIFY(host.isFloating());
        QCOMPARE(host.margins(), QMarginsF(16, 0, 16, 90));
    }

    void dismissHidesAndStopsTheTimer()
    {
        SnackBarHost host{nullptr};
        QSignalSpy changed(&host, &SnackBarHost::changed);
        host.showError(QStringLiteral("x"));
        host.dismiss();
        QVERIFY(!host.isShown());
        QCOMPARE(host.remainingMs(), -1);
        host.dismiss();
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSnackBarHost)
#include "tst_snack_bar_host.moc"
