#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "core/logging/network_log_notifier.h"
#include "core/records/favorite_device.h"
#include "core/state/container.h"
#include "core/transfers/send_notifier.h"
#include "net/discovery/completion_latch.h"
#include "net/multicast/multicast_service.h"
#include "net/nearby/container_discovery.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"
#include "net/network_state/network_state_notifier.h"
#include "support/await_task.h"
#include "support/fake_network_address_source.h"
#include "support/fake_peer_probe.h"
#include "support/server_test_fixture.h"
#include "support/wait_until.h"

using namespace Glintpane;

// The nearby-devices list with a fake probe and a clock the test moves: how contacts
// change the list, the heartbeat's removal rules, pruning, busy peers, verification of
// announced endpoints and the quick scan's single flight.

namespace {

constexpr std::chrono::seconds kSecond{1};

Device peer(int n, const QString &ip = {})
{
    return Device{.ip = ip.isEmpty() ? QStringLiteral("10.0.0.%1").arg(n) : ip,
                  .port = 41283,
                  .fingerprint = QStringLiteral("%1").arg(n, 40, 10, QLatin1Char('f')),
                  .alias = QStringLiteral("Peer %1").arg(n)};
}

class Nearby
{
public:
    explicit Nearby(bool startServer = true, const QList<FavoriteDevice> &saved = {})
    {
        addresses->detailedAnswer = QList{FakeNetworkAddressSource::entry(QStringLiteral("10.0.0.5"), 24)};
        fixture.overrides = {
            peerProbeProvider.overrideWith(probe),
            networkAddressSourceProvider.overrideWith(std::shared_ptr<NetworkAddressSource>(addresses)),
            nearbyDevicesProvider.overrideWith([this] {
                NearbyDevicesNotifier::Options options;
                options.now = [this] { return now; };
                options.heartbeatInterval = std::chrono::hours(1); // the test runs the rounds
                options.recheckDelay = std::chrono::milliseconds(10);
                options.pause = [this](std::chrono::milliseconds pause) -> QCoro::Task<void> {
                    now += pause;
                    co_return;
                };
                return std::make_unique<NearbyDevicesNotifier>(options);
            }),
        };
        fixture.create(saved);
        if (startServer)
            fixture.start();
    }

    NearbyDevicesNotifier &notifier() { return fixture.container().notifier(nearbyDevicesProvider); }
    QStringList ips() { return notifier().state().devices.keys(); }
    QStringList log()
    {
        QStringList lines;
        for (const LogEntry &entry : fixture.container().read(networkLogProvider))
            lines.append(entry.log);
        return lines.filter(QRegularExpression("^\\[(TCP|UDP)\\] (Discovered|Updated|Removed|Ignored)"));
    }
    void heartbeat()
    {
        notifier().runHeartbeat();
        QVERIFY(waitUntil([this] { return !notifier().isHeartbeatRunning(); }));
    }

    NearbyTime now = NearbyTime(1'700'000'000 * kSecond);
    std::shared_ptr<FakePeerProbe> probe = std::make_shared<FakePeerProbe>();
    std::shared_ptr<FakeNetworkAddressSource> addresses = std::make_shared<FakeNetworkAddressSource>();
    ServerTestFixture fixture;
};

} // namespace

class TstNearbyDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contactsAddMoveAndReplaceEntries()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1));
        list.addOrUpdateDevice(peer(2));
        list.addOrUpdateDevice(peer(1, "10.0.0.9")); // moved: old entry goes, new one at the end
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.2", "10.0.0.9"}));

        Device renamed = peer(2);
        renamed.alias = "Renamed";
        list.addOrUpdateDevice(renamed);             // updated in place
        list.addOrUpdateDevice(peer(3, "10.0.0.9")); // another device at a listed address
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.2", "10.0.0.9"}));
        QCOMPARE(list.state().devices.value("10.0.0.9").fingerprint, peer(3).fingerprint);
        QCOMPARE(nearby.log(),
                 QStringList({"[TCP] Discovered Peer 1, 10.0.0.1", "[TCP] Discovered Peer 2, 10.0.0.2",
                              "[TCP] Updated Peer 1, 10.0.0.1 => 10.0.0.9", "[TCP] Updated Renamed, 10.0.0.2",
                              "[TCP] Discovered Peer 3, 10.0.0.9"}));
    }

    void identicalContactOnlyResetsTheRecord()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1));
        nearby.probe->gate = std::make_shared<CompletionLatch>(); // the queued check stays open
        list.onMdnsServiceLost(peer(1).fingerprint, "10.0.0.1", 41283);
        QVERIFY(list.isQueuedForRecheck(peer(1).fingerprint));
        QSignalSpy changed(&list, &NotifierBase::changed);
        nearby.now += 50 * kSecond;
        list.addOrUpdateDevice(peer(1));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(nearby.log().size(), 1);
        QVERIFY(!list.isQueuedForRecheck(peer(1).fingerprint));
        QCOMPARE(list.heartbeatRecord(peer(1).fingerprint)->lastSuccess, nearby.now);
        QCOMPARE(list.heartbeatRecord(peer(1).fingerprint)->failures, 0);
        nearby.probe->gate->finish();
    }

    void exitAnnouncementMustMatchTheFingerprint()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1));
        QVERIFY(!list.removeDevice("10.0.0.7", peer(1).fingerprint)); // nothing there: no line
        QVERIFY(!list.removeDevice("10.0.0.1", peer(2).fingerprint));
        QCOMPARE(nearby.log().last(),
                 "[UDP] Ignored exit announcement from 10.0.0.1 with mismatched fingerprint");
        QVERIFY(list.removeDevice("10.0.0.1", peer(1).fingerprint.toUpper()));
        QVERIFY(nearby.ips().isEmpty());
        QVERIFY(!list.heartbeatRecord(peer(1).fingerprint));
    }

    // Anyone can send an exit announcement naming a device: a saved device leaves only
    // once one check finds it gone; any other device at once.
    void exitOfASavedDeviceIsChecked_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("calls");
        const QStringList checked{"info 10.0.0.1:41283 " + peer(1).fingerprint};
        QTest::newRow("unsaved") << false << true << true << QStringList();
        QTest::newRow("saved, still answering") << true << true << false << checked;
        QTest::newRow("saved, gone") << true << false << true << checked;
    }

    void exitOfASavedDeviceIsChecked()
    {
        QFETCH(bool, saved);
        QFETCH(bool, answers);
        QFETCH(bool, removed);
        QFETCH(QStringList, calls);
        const FavoriteDevice favorite{.id = "mine",
                                      .fingerprint = peer(1).fingerprint,
                                      .ip = "10.0.0.1",
                                      .port = 41283,
                                      .alias = "Peer 1",
                                      .pairId = "theirs"};
        Nearby nearby(true, saved ? QList{favorite} : QList<FavoriteDevice>());
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1));
        if (answers)
            nearby.probe->answerAs(peer(1));

        QCOMPARE(awaitTask(list.removeOnExitAnnouncement("10.0.0.1", peer(1).fingerprint.toUpper())),
                 removed);
        QCOMPARE(nearby.ips(), removed ? QStringList() : QStringList{"10.0.0.1"});
        QCOMPARE(nearby.probe->calls, calls);
    }

    // What an announcement claims makes no bookkeeping until the device has proven it.
    void presenceOfAnUnprovenDeviceIsNotKept()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.markPresence(peer(1).fingerprint, PresenceSource::udp);
        QVERIFY(!list.heartbeatRecord(peer(1).fingerprint));
        list.addOrUpdateDevice(peer(1));
        list.markPresence(peer(1).fingerprint, PresenceSource::udp);
        QCOMPARE(list.heartbeatRecord(peer(1).fingerprint)->lastUdpSeen, nearby.now);
    }

    // Any address of this device is its own, whichever interface holds it: one on
    // loopback's interface, inside the subnet of another, is never announced to it.
    void noAddressOfThisDeviceIsAnnouncedToIt()
    {
        Nearby nearby;
        nearby.addresses->platformAddresses = {
            FakeNetworkAddressSource::entry(QStringLiteral("10.0.0.5"), 24),
            FakeNetworkAddressSource::entry(QStringLiteral("127.0.0.1"), 8, true, true, QStringLiteral("lo"),
                                            1),
            FakeNetworkAddressSource::entry(QStringLiteral("10.0.0.50"), 32, true, true, QStringLiteral("lo"),
                                            1)};
        for (const QString &own :
             {QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.50"), QStringLiteral("127.0.0.1")})
            QVERIFY2(!nearby.notifier().admitsAnnouncement(own, own), qPrintable(own));
        QVERIFY(
            nearby.notifier().admitsAnnouncement(QStringLiteral("10.0.0.51"), QStringLiteral("10.0.0.51")));
    }

    // A flood of announcements, as the product's multicast listener hands them on: none
    // names an address off this device's subnet, none is asked more than a few times a
    // minute, and what is kept stays small.
    void aFloodOfAnnouncementsCostsLittle()
    {
        Nearby nearby;
        Container &container = nearby.fixture.container();
        MulticastService listener(containerDiscoveryContext(container),
                                  nearbyDiscoveryHooks(container, PresenceSource::udp), *nearby.addresses);
        QRandomGenerator random(25);
        const auto hex = [&random] {
            QString text;
            for (int i = 0; i < 40; ++i)
                text.append(QLatin1Char("0123456789abcdef"[random.bounded(16)]));
            return text;
        };
        const int logBefore = int(container.read(networkLogProvider).size());
        for (int i = 0; i < 2000; ++i) {
            const QString fingerprint = i % 4 == 0 ? QString(60000, u'a') : hex();
            const QString source = i % 3 == 0 ? QStringLiteral("192.168.7.%1").arg(i % 250)
                                              : QStringLiteral("10.0.0.%1").arg(10 + i % 5);
            const QByteArray line =
                "G10|" + fingerprint.toLatin1() + '|' + QByteArray::number(random.bounded(1, 65536));
            QNetworkDatagram datagram(line);
            datagram.setSender(QHostAddress(source), 41283);
            awaitTask(listener.onMulticastDatagram(std::move(datagram)));
        }

        QVERIFY(!nearby.probe->calls.isEmpty());
        QHash<QString, int> perAddress;
        for (const QString &call : std::as_const(nearby.probe->calls)) {
            const QString ip = call.section(u' ', 1, 1).section(u':', 0, 0);
            QVERIFY2(ip.startsWith(QLatin1String("10.0.0.")), qPrintable(call));
            ++perAddress[ip];
        }
        for (const int calls : std::as_const(perAddress))
            QVERIFY(calls <= AnnouncementGate::kPerMinute);
        QVERIFY(nearby.ips().isEmpty());
        QVERIFY(nearby.notifier().verificationTimesSize() <= 256);
        const int logged = int(container.read(networkLogProvider).size()) - logBefore;
        QVERIFY2(logged <= 5 * 2 * AnnouncementGate::kPerMinute, qPrintable(QString::number(logged)));
    }

    void failedChecksRemoveByRecentPresence()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1)); // never announced: goes at its first failure
        list.addOrUpdateDevice(peer(2)); // announced by UDP: survives one failure
        nearby.now += 100 * kSecond;
        list.markPresence(peer(2).fingerprint, PresenceSource::udp);
        nearby.now += 31 * kSecond; // peer 1 due (30 s), peer 2 not yet (recently seen: 180 s)
        nearby.heartbeat();
        QCOMPARE(nearby.probe->calls, QStringList({"info 10.0.0.1:41283 " + peer(1).fingerprint}));
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.2"}));
        QCOMPARE(nearby.log().last(), "[TCP] Removed Peer 1, 10.0.0.1 after 1 failed heartbeat checks");

        nearby.now += 150 * kSecond;
        nearby.heartbeat();
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.2"}));
        QCOMPARE(list.heartbeatRecord(peer(2).fingerprint)->failures, 1);
        nearby.now += 181 * kSecond; // the presence mark is now older than 300 s
        nearby.heartbeat();
        QVERIFY(nearby.ips().isEmpty());
        QCOMPARE(nearby.log().last(), "[TCP] Removed Peer 2, 10.0.0.2 after 2 failed heartbeat checks");
    }

    void answeringDeviceStaysAndStaleOnesArePrunedUnlessBusy()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1));
        list.addOrUpdateDevice(peer(2));
        list.addOrUpdateDevice(peer(3));
        nearby.probe->answerAs(peer(3));
        SendSessionState sending;
        sending.sessionId = "s1";
        sending.status = SessionStatus::sending;
        sending.target = peer(2);
        nearby.fixture.container().notifier(sendProvider).putSession(sending);

        nearby.now += 601 * kSecond;
        const int logged = nearby.log().size();
        list.heartbeatRecord(peer(3).fingerprint); // peer 3 answers only when asked
        nearby.heartbeat();
        // Peers 1 and 3 are stale: pruned without a check or a line; busy peer 2 stays
        // and is not checked either.
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.2"}));
        QVERIFY(nearby.probe->calls.isEmpty());
        QCOMPARE(nearby.log().size(), logged);

        nearby.fixture.container().notifier(sendProvider).removeSession("s1");
        nearby.probe->answerAs(peer(2));
        nearby.heartbeat();
        QVERIFY(nearby.ips().isEmpty()); // stale as soon as it is no longer busy
        list.addOrUpdateDevice(peer(2));
        nearby.now += 31 * kSecond;
        nearby.heartbeat();
        QCOMPARE(nearby.probe->calls, QStringList({"info 10.0.0.2:41283 " + peer(2).fingerprint}));
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.2"}));
    }

    void queuedDevicesGoFirstAndTheRestFollowByRecheck()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        for (int n = 1; n <= 10; ++n) {
            list.addOrUpdateDevice(peer(n));
            nearby.probe->answerAs(peer(n));
        }
        for (int n = 10; n >= 1; --n)
            list.onMdnsServiceLost(peer(n).fingerprint, peer(n).ip, 41283);
        // Every loss asked for a round; the first ran the first 8 in list order, the
        // re-check the remaining two.
        QVERIFY(waitUntil([&] { return nearby.probe->calls.size() == 10 && !list.isRecheckArmed(); }));
        QCOMPARE(nearby.probe->calls.first(), "info 10.0.0.10:41283 " + peer(10).fingerprint);
        QCOMPARE(nearby.ips().size(), 10);
        for (int n = 1; n <= 10; ++n)
            QVERIFY(!list.isQueuedForRecheck(peer(n).fingerprint));
    }

    void lostServiceOfUnlistedDeviceChangesNothing()
    {
        Nearby nearby;
        nearby.notifier().onMdnsServiceLost(peer(1).fingerprint, "10.0.0.1", 41283);
        QVERIFY(!nearby.notifier().isQueuedForRecheck(peer(1).fingerprint));
        QVERIFY(nearby.probe->calls.isEmpty());
    }

    void announcedEndpointIsVerifiedOnceAtATime()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        nearby.probe->answerAs(peer(1));
        nearby.probe->gate = std::make_shared<CompletionLatch>();
        std::vector<QCoro::Task<std::optional<Device>>> three;
        for (int i = 0; i < 3; ++i)
            three.push_back(list.verifyAnnouncedEndpoint("10.0.0.1", 41283, peer(1).fingerprint));
        nearby.probe->gate->finish();
        nearby.probe->gate.reset();
        for (auto &verification : three)
            QCOMPARE(awaitTask(std::move(verification))->fingerprint, peer(1).fingerprint);
        QCOMPARE(nearby.probe->calls.size(), 1);
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.1"}));

        nearby.now += 3 * kSecond; // within 5 s of the last start: the listed device, no request
        QVERIFY(awaitTask(list.verifyAnnouncedEndpoint("10.0.0.1", 41283, peer(1).fingerprint)));
        QVERIFY(!awaitTask(list.verifyAnnouncedEndpoint("10.0.0.1", 41283, peer(2).fingerprint)));
        QCOMPARE(nearby.log().last(),
                 "[TCP] Ignored cached device fingerprint mismatch from 10.0.0.1: expected " +
                     peer(2).fingerprint + ", got " + peer(1).fingerprint);
        QCOMPARE(nearby.probe->calls.size(), 1);
        QVERIFY(
            !awaitTask(list.verifyAnnouncedEndpoint("10.0.0.1", 41999, peer(1).fingerprint))); // other port
        QCOMPARE(nearby.probe->calls.size(), 2);

        // A failed hello where nothing is listed does not hold back the next one.
        QVERIFY(!awaitTask(list.verifyAnnouncedEndpoint("10.0.0.5", 41283, peer(5).fingerprint)));
        nearby.now += 3 * kSecond;
        QVERIFY(!awaitTask(list.verifyAnnouncedEndpoint("10.0.0.5", 41283, peer(5).fingerprint)));
        QCOMPARE(nearby.probe->calls.size(), 4);
    }

    void verificationTimesStayBoundedUnderAFlood()
    {
        Nearby nearby;
        for (int i = 0; i < 5000; ++i)
            awaitTask(nearby.notifier().verifyAnnouncedEndpoint(
                QStringLiteral("10.%1.%2.1").arg(i / 250).arg(i % 250), 41283, std::nullopt));
        QCOMPARE(nearby.probe->calls.size(), 5000);
        QVERIFY(nearby.ips().isEmpty());
        // Memory of the flood is bounded (RecentEndpointTimes' capacity); nothing else keeps it.
        QVERIFY(nearby.notifier().verificationTimesSize() <= RecentEndpointTimes::kDefaultCapacity);
    }

    void quickScanHasACoolDownAndDropsSilentDevices()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1));
        list.addOrUpdateDevice(peer(2));
        nearby.probe->answerAs(peer(2));
        const int logged = nearby.log().size();
        awaitTask(list.runQuickScan());
        QCOMPARE(nearby.ips(), QStringList({"10.0.0.2"}));
        QCOMPARE(nearby.log().size(), logged); // removed without a line
        QCOMPARE(nearby.probe->calls.size(), 2);

        nearby.now += 10 * kSecond;
        awaitTask(list.runQuickScan());
        QCOMPARE(nearby.probe->calls.size(), 2); // cool-down
        awaitTask(list.runQuickScan(true));
        QCOMPARE(nearby.probe->calls.size(), 3);
    }

    void quickScanWaitsForTheHeartbeatAndJoinsARunningScan()
    {
        Nearby nearby;
        NearbyDevicesNotifier &list = nearby.notifier();
        list.addOrUpdateDevice(peer(1));
        nearby.probe->answerAs(peer(1));
        nearby.now += 31 * kSecond;
        nearby.probe->gate = std::make_shared<CompletionLatch>();
        list.runHeartbeat();
        QVERIFY(list.isHeartbeatRunning());
        auto first = list.runQuickScan(true);
        auto second = list.runQuickScan(true);
        QCOMPARE(nearby.probe->calls.size(), 1); // only the heartbeat's check so far
        const auto heartbeatGate = nearby.probe->gate;
        const auto scanGate = std::make_shared<CompletionLatch>(); // keeps the first pass open
        nearby.probe->gate = scanGate;
        heartbeatGate->finish();
        QVERIFY(waitUntil([&] { return nearby.probe->calls.size() == 2; }));
        scanGate->finish();
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        QCOMPARE(nearby.probe->calls.size(), 2); // one quick-scan pass for both callers
    }

    void scanRunnerKeepsItsLimitAndOrderAndStopsOnCancel()
    {
        std::vector<std::shared_ptr<CompletionLatch>> latches;
        QList<ScanRunner<int>::Job> jobs;
        QList<int> started;
        for (int n = 0; n < 5; ++n) {
            latches.push_back(std::make_shared<CompletionLatch>());
            jobs.append([n, &started, latch = latches.back()]() -> QCoro::Task<int> {
                started.append(n);
                return [](int value, std::shared_ptr<CompletionLatch> wait) -> QCoro::Task<int> {
                    co_await wait->wait();
                    co_return value;
                }(n, latch);
            });
        }
        QList<int> results;
        const auto runner = ScanRunner<int>::start(2, jobs, [&](int value) { results.append(value); });
        QCOMPARE(started, QList<int>({0, 1}));
        latches[1]->finish();
        QVERIFY(waitUntil([&] { return !results.isEmpty(); }));
        QCOMPARE(results, QList<int>({1}));
        QCOMPARE(started, QList<int>({0, 1, 2})); // the freed worker takes the next in line
        runner->cancel();
        latches[0]->finish();
        latches[2]->finish();
        QVERIFY(waitUntil([&] { return runner->isClosed(); }));
        QCOMPARE(results, QList<int>({1})); // late results are dropped, queued jobs never start
        QCOMPARE(started, QList<int>({0, 1, 2}));
        QVERIFY(runner->isClosed());
    }

    // A job may throw despite the rule that failures are absent results: the runner goes
    // on with the rest and still ends, or whoever awaits it (a heartbeat round) would
    // wait for ever.
    void scanRunnerEndsWhenAJobThrows_data()
    {
        QTest::addColumn<bool>("whileStarting");
        QTest::newRow("throws while starting") << true;
        QTest::newRow("its task throws") << false;
    }
    void scanRunnerEndsWhenAJobThrows()
    {
        QFETCH(bool, whileStarting);
        QList<ScanRunner<int>::Job> jobs;
        jobs.append([]() -> QCoro::Task<int> { co_return 0; });
        if (whileStarting)
            jobs.append([]() -> QCoro::Task<int> { throw std::runtime_error("no job"); });
        else
            jobs.append([]() -> QCoro::Task<int> {
                throw std::runtime_error("no answer");
                co_return 1;
            });
        jobs.append([]() -> QCoro::Task<int> { co_return 2; });
        QList<int> results;
        const auto runner = ScanRunner<int>::start(1, jobs, [&](int value) { results.append(value); });
        QVERIFY(waitUntil([&] { return runner->isClosed(); }));
        QCOMPARE(results, QList<int>({0, 2}));
    }
};

QTEST_GUILESS_MAIN(TstNearbyDevices)
#include "tst_nearby_devices.moc"
