#include "net/discovery/recent_endpoint_times.h"

#include <QTest>

using namespace Glintpane;

using namespace std::chrono_literals;
using Clock = RecentEndpointTimes::Clock;

class TstRecentEndpointTimes : public QObject
{
    Q_OBJECT

private:
    const Clock::time_point t0 = Clock::time_point(1h);

private Q_SLOTS:
    void remembersUntilTheLifetimeEnds()
    {
        RecentEndpointTimes times(60s, 10);
        times.record(QStringLiteral("10.0.0.7:41283"), t0);
        QCOMPARE(times.lastTime(QStringLiteral("10.0.0.7:41283"), t0 + 60s), t0);
        QCOMPARE(times.lastTime(QStringLiteral("10.0.0.7:41284"), t0 + 1s), std::nullopt);
        QCOMPARE(times.lastTime(QStringLiteral("10.0.0.7:41283"), t0 + 61s), std::nullopt);
        QCOMPARE(times.size(), 0);
    }

    void recordingAgainRefreshesAndKeepsOneEntry()
    {
        RecentEndpointTimes times(60s, 2);
        times.record(QStringLiteral("a"), t0);
        times.record(QStringLiteral("b"), t0 + 1s);
        times.record(QStringLiteral("a"), t0 + 2s); // now the newest
        times.record(QStringLiteral("c"), t0 + 3s); // drops the oldest: b
        QCOMPARE(times.size(), 2);
        QCOMPARE(times.lastTime(QStringLiteral("a"), t0 + 3s), t0 + 2s);
        QCOMPARE(times.lastTime(QStringLiteral("b"), t0 + 3s), std::nullopt);
        QCOMPARE(times.lastTime(QStringLiteral("c"), t0 + 3s), t0 + 3s);
        QCOMPARE(times.lastTime(QStringLiteral("a"), t0 + 63s), std::nullopt);
        QCOMPARE(times.lastTime(QStringLiteral("c"), t0 + 63s), t0 + 3s);
    }

    // Made-up source addresses, a thousand a second for a minute: memory stays at the
    // cap, and the newest endpoints are still known.
    void floodOfMadeUpEndpointsStaysBounded()
    {
        RecentEndpointTimes times;
        Clock::time_point now = t0;
        for (int i = 0; i < 60000; ++i) {
            now = t0 + std::chrono::milliseconds(i);
            times.record(QStringLiteral("10.%1.%2.%3:41283").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255),
                         now);
            QVERIFY(times.size() <= RecentEndpointTimes::kDefaultCapacity);
        }
        QCOMPARE(times.size(), RecentEndpointTimes::kDefaultCapacity);
        QCOMPARE(times.lastTime(QStringLiteral("10.0.234.95:41283"), now), now);
        QCOMPARE(times.lastTime(QStringLiteral("10.0.0.0:41283"), now), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TstRecentEndpointTimes)
#include "tst_recent_endpoint_times.moc"
