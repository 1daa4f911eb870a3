// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "net/nearby/nearby_heartbeat.h"
#include "support/await_task.h"

#include <QHash>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

Device peer(int n)
{
    return Device{.ip = QStringLiteral("10.0.0.%1").arg(n),
                  .port = 41283,
                  .fingerprint = QStringLiteral("fp%1").arg(n),
                  .alias = QStringLiteral("Peer %1").arg(n)};
}

// A list of devices, which of them answer, and what the heartbeat did to it.
struct List
{
    NearbyTime now = NearbyTime(10'000s);
    QList<Device> devices;
    QSet<QString> answering; // by fingerprint
    QSet<QString> busy;
    bool mayRun = true;
    QStringList checked;
    QStringList removed; // "ip after n failures"
    // When set, answers and stale devices reach it as the nearby list passes them on.
    NearbyHeartbeat *heartbeat = nullptr;
    QHash<QString, NearbyTime> lastChecked;           // by address
    QHash<QString, std::chrono::seconds> longestGaps; // between two checks, by address

    NearbyHeartbeat::Host host()
    {
        return {
            .now = [this] { return now; },
            .devices = [this] { return devices; },
            .busyFingerprints = [this] { return busy; },
            .mayRun = [this] { return mayRun; },
            .prune =
                [this] {
                    if (!heartbeat)
                        return;
                    for (const Device &stale : heartbeat->takeStaleDevices())
                        devices.removeIf([&](const Device &d) { return d.ip == stale.ip; });
                },
            .check = [this](Device device) { return check(device); },
            .answered =
                [this](const Device &answer) {
                    if (heartbeat)
                        heartbeat->recordContact(answer);
                },
            .failed =
                [this](const Device &device, int failures) {
                    removed.append(QStringLiteral("%1 after %2").arg(device.ip).arg(failures));
                    devices.removeIf([&](const Device &d) { return d.ip == device.ip; });
                },
            .startRunner =
                [](int limit, QList<NearbyHeartbeat::CheckRunner::Job> jobs,
                   std::function<void(NearbyHeartbeat::CheckResult)> onResult) {
                    return NearbyHeartbeat::CheckRunner::start(limit, std::move(jobs), std::move(onResult));
                },
        };
    }

    QCoro::Task<NearbyHeartbeat::CheckResult> check(Device device)
    {
        checked.append(device.ip);
        const auto last = lastChecked.constFind(device.ip);
        if (last != lastChecked.constEnd())
            longestGaps[device.ip] = qMax(longestGaps.value(device.ip),
                                          std::chrono::duration_cast<std::chrono::seconds>(now - *last));
        lastChecked.insert(device.ip, now);
        const bool answers = answering.contains(device.fingerprint);
        co_return NearbyHeartbeat::CheckResult{device, answers ? std::optional(device) : std::nullopt};
    }

    void round(NearbyHeartbeat &heartbeat)
    {
        heartbeat.run();
        awaitTask(heartbeat.finished());
    }
};

} // namespace

class TestNearbyHeartbeat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueAfterTheSpacingOfItsPresence_data()
    {
        QTest::addColumn<bool>("seenRecently");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("due");
        QTest::newRow("checked just now") << false << 29 << false;
        QTest::newRow("30 s after the last check") << false << 30 << true;
        QTest::newRow("announcing itself: not before 180 s") << true << 179 << false;
        QTest::newRow("announcing itself: 180 s") << true << 180 << true;
    }

    void dueAfterTheSpacingOfItsPresence()
    {
        QFETCH(bool, seenRecently);
        QFETCH(int, elapsed);
        List list;
        list.devices = {peer(1)};
        NearbyHeartbeat heartbeat(list.host(), {});
        QVERIFY(heartbeat.isDue(peer(1), list.now)); // never heard of
        heartbeat.recordContact(peer(1));
        if (seenRecently)
            heartbeat.markPresence(peer(1).fingerprint, PresenceSource::mdns);
        QTEST(heartbeat.isDue(peer(1), list.now + std::chrono::seconds(elapsed)), "due");
    }

    void failuresToRemoveFollowPresence()
    {
        List list;
        list.devices = {peer(1), peer(2)};
        NearbyHeartbeat heartbeat(list.host(), {});
        heartbeat.recordContact(peer(1));
        heartbeat.recordContact(peer(2));
        heartbeat.markPresence(peer(2).fingerprint, PresenceSource::udp);
        list.now += 180s; // both due
        list.round(heartbeat);
        // Silent and unseen: one failure; still announcing itself: the second.
        QCOMPARE(list.removed, QStringList{"10.0.0.1 after 1"});
        QCOMPARE(heartbeat.record(peer(2).fingerprint)->failures, 1);
        heartbeat.markPresence(peer(2).fingerprint, PresenceSource::udp);
        list.now += 180s;
        list.round(heartbeat);
        QCOMPARE(list.removed, (QStringList{"10.0.0.1 after 1", "10.0.0.2 after 2"}));
    }

    void roundChecksQueuedFirstUpToTheLimitAndSkipsBusyPeers()
    {
        List list;
        for (int n = 1; n <= 5; ++n) {
            list.devices.append(peer(n));
            list.answering.insert(peer(n).fingerprint);
        }
        list.busy = {peer(1).fingerprint};
        NearbyHeartbeat heartbeat(list.host(), {.limit = 2});
        for (int n = 1; n <= 5; ++n)
            heartbeat.recordContact(peer(n));
        list.now += 5s; // nobody due
        heartbeat.mdnsLost(peer(4).fingerprint, true);
        awaitTask(heartbeat.finished());
        QCOMPARE(list.checked, QStringList{"10.0.0.4"});
        QVERIFY(heartbeat.isQueuedForRecheck(peer(4).fingerprint)); // the answer is the list's to record

        list.checked.clear();
        list.now += 30s; // everyone due
        list.round(heartbeat);
        QCOMPARE(list.checked, (QStringList{"10.0.0.4", "10.0.0.2"}));

        list.checked.clear();
        list.mayRun = false;
        list.round(heartbeat);
        QVERIFY(list.checked.isEmpty());
    }

    // More devices due than a round takes: each has its turn, the head of the list is not
    // checked again while the tail waits.
    void roundsTakeTheLongestUncheckedFirst()
    {
        List list;
        for (int n = 1; n <= 5; ++n) {
            list.devices.append(peer(n));
            list.answering.insert(peer(n).fingerprint);
        }
        NearbyHeartbeat heartbeat(list.host(), {.limit = 2});
        for (int n = 1; n <= 5; ++n)
            heartbeat.recordContact(peer(n));
        for (int round = 0; round < 4; ++round) {
            list.now += 30s; // everyone due again
            list.round(heartbeat);
        }
        QCOMPARE(list.checked, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5",
                                            "10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    }

    void everyDeviceIsCheckedBeforeItGoesStale_data()
    {
        QTest::addColumn<int>("peers");
        QTest::addColumn<int>("announcingEvery"); // every n-th peer announces itself each minute
        QTest::addColumn<bool>("foundTogether");  // every peer announced itself once, at the start
        QTest::newRow("25 silent peers") << 25 << 0 << false;
        QTest::newRow("199 silent peers") << 199 << 0 << false;
        QTest::newRow("300 silent peers") << 300 << 0 << false;
        QTest::newRow("300 peers found together, silent since") << 300 << 0 << true;
        QTest::newRow("300 peers, every other one announcing") << 300 << 2 << false;
        QTest::newRow("300 peers announcing") << 300 << 1 << false;
        QTest::newRow("1000 peers found together, silent since") << 1000 << 0 << true;
    }

    // Fifteen minutes of rounds every 15 s, 8 checks at a time: a list far longer than
    // one round stays whole, and no silent device waits longer than the stale window
    // (one that announces itself stays listed by its announcements).
    void everyDeviceIsCheckedBeforeItGoesStale()
    {
        QFETCH(int, peers);
        QFETCH(int, announcingEvery);
        QFETCH(bool, foundTogether);
        List list;
        NearbyHeartbeat heartbeat(list.host(), {});
        list.heartbeat = &heartbeat;
        QList<Device> announcing;
        QList<Device> silent;
        for (int n = 1; n <= peers; ++n) {
            const Device device{.ip = QStringLiteral("10.0.%1.%2").arg(n / 256).arg(n % 256),
                                .port = 41283,
                                .fingerprint = QStringLiteral("fp%1").arg(n),
                                .alias = QStringLiteral("Peer %1").arg(n)};
            list.devices.append(device);
            list.answering.insert(device.fingerprint);
            heartbeat.recordContact(device);
            if (foundTogether)
                heartbeat.markPresence(device.fingerprint, PresenceSource::udp);
            list.lastChecked.insert(device.ip, list.now);
            (announcingEvery > 0 && n % announcingEvery == 0 ? announcing : silent).append(device);
        }
        for (int round = 1; round <= 60; ++round) {
            list.now += 15s;
            if (round % 4 == 0) {
                for (const Device &device : std::as_const(announcing))
                    heartbeat.markPresence(device.fingerprint, PresenceSource::udp);
            }
            list.round(heartbeat);
        }
        QCOMPARE(list.devices.size(), peers);
        QVERIFY(list.removed.isEmpty());
        for (const Device &device : std::as_const(silent)) {
            // Checked again within the run, and never after a longer wait than allowed.
            const auto waited =
                std::chrono::duration_cast<std::chrono::seconds>(list.now - list.lastChecked[device.ip]);
            const std::chrono::seconds longest = qMax(list.longestGaps.value(device.ip), waited);
            QVERIFY2(longest <= NearbyHeartbeat::kStaleAfter,
                     qPrintable(
                         QStringLiteral("%1: %2 s between two checks").arg(device.ip).arg(longest.count())));
        }
    }
};

QTEST_GUILESS_MAIN(TestNearbyHeartbeat)
#include "tst_nearby_heartbeat.moc"
