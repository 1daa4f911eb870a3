#include <QTest>

#include "core/logging/network_log_notifier.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/discovery/completion_latch.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"
#include "net/network_state/network_state_actions.h"
#include "net/network_state/network_state_notifier.h"
#include "net/scan/ip_range.h"
#include "net/scan/scan_facade.h"
#include "net/scan/scan_targets.h"
#include "support/await_task.h"
#include "support/fake_dns_sd_platform.h"
#include "support/fake_network_address_source.h"
#include "support/fake_peer_probe.h"
#include "support/server_test_fixture.h"
#include "support/wait_until.h"

using namespace Glintpane;

// The address lists of the scans, and the scans run against a fake probe: every
// address below is only ever handed to the fake, never sent to.

namespace {

QSet<QString> set(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

FavoriteDevice saved(const QString &ip, const QString &fingerprint)
{
    FavoriteDevice device;
    device.id = ip;
    device.ip = ip;
    device.port = 41283;
    device.fingerprint = fingerprint;
    return device;
}

class Scans
{
public:
    explicit Scans(const QStringList &localAddresses = {}, const QList<FavoriteDevice> &favorites = {})
    {
        addresses->detailedAnswer.emplace();
        for (const QString &address : localAddresses)
            addresses->detailedAnswer->append(FakeNetworkAddressSource::entry(address, 24));
        fixture.overrides = {
            peerProbeProvider.overrideWith(probe),
            networkAddressSourceProvider.overrideWith(addresses),
            dnsSdPlatformProvider.overrideWith([state = dnsSd]() -> std::unique_ptr<DnsSdPlatform> {
                return std::make_unique<FakeDnsSdPlatform>(state);
            }),
        };
        fixture.create(favorites);
        fixture.start();
        SettingsNotifier &settings = container().notifier(settingsProvider);
        awaitTask(settings.setMdnsScan(false));
        awaitTask(settings.setMulticastScan(false));
        awaitTask(settings.setFullNetScan(true));
        awaitTask(container().dispatch(networkStateProvider, ReadNetworkStateAction{}));
    }

    Container &container() { return fixture.container(); }
    NearbyDevicesNotifier &nearby() { return container().notifier(nearbyDevicesProvider); }
    ScanFacade &facade() { return *container().read(scanFacadeProvider); }
    // The addresses probed, in call order.
    QStringList probed() const
    {
        QStringList ips;
        for (const QString &call : probe->calls)
            ips.append(call.section(' ', 1, 1).section(':', 0, 0));
        return ips;
    }
    QStringList scanLog()
    {
        QStringList lines;
        for (const LogEntry &entry : container().read(networkLogProvider))
            lines.append(entry.log);
        return lines.filter("[Scan]");
    }

    std::shared_ptr<FakePeerProbe> probe = std::make_shared<FakePeerProbe>();
    std::shared_ptr<FakeNetworkAddressSource> addresses = std::make_shared<FakeNetworkAddressSource>();
    std::shared_ptr<FakeDnsSdPlatform::State> dnsSd = std::make_shared<FakeDnsSdPlatform::State>();
    ServerTestFixture fixture;
};

QStringList hosts(const QString &prefix, int from, int to)
{
    QStringList list;
    for (int n = from; n <= to; ++n)
        list.append(prefix + QString::number(n));
    return list;
}

} // namespace

class TstScans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ipRangeIsParsedStrictly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first"); // "" for no range
        QTest::addColumn<QString>("last");
        QTest::newRow("short form") << "192.168.0.1-99"
                                    << "192.168.0.1"
                                    << "192.168.0.99";
        QTest::newRow("two addresses, blanks") << " 10.0.0.250 - 10.0.1.5 "
                                               << "10.0.0.250"
                                               << "10.0.1.5";
        QTest::newRow("one address") << "10.0.0.7-10.0.0.7"
                                     << "10.0.0.7"
                                     << "10.0.0.7";
        QTest::newRow("backwards") << "192.168.0.10-192.168.0.5"
                                   << ""
                                   << "";
        QTest::newRow("short form backwards") << "192.168.0.10-5"
                                              << ""
                                              << "";
        QTest::newRow("last byte over 255") << "192.168.0.1-300"
                                            << ""
                                            << "";
        QTest::newRow("octet over 255") << "192.168.0.256-192.168.1.1"
                                        << ""
                                        << "";
        QTest::newRow("no dash") << "10.0.0.1"
                                 << ""
                                 << "";
        QTest::newRow("two dashes") << "10.0.0.1-2-3"
                                    << ""
                                    << "";
        QTest::newRow("three pieces") << "10.0.1-5"
                                      << ""
                                      << "";
        QTest::newRow("letters") << "10.0.0.x-5"
                                 << ""
                                 << "";
        QTest::newRow("negative") << "10.0.0.1--5"
                                  << ""
                                  << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void ipRangeIsParsedStrictly()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const std::optional<IpRange> range = parseIpRange(text);
        QCOMPARE(range.has_value(), !first.isEmpty());
        if (range) {
            QCOMPARE(intToIp(range->first), first);
            QCOMPARE(intToIp(range->last), last);
        }
    }

    void targetListsLeaveOutWhatIsKnown()
    {
        QCOMPARE(subnetsOf({"10.0.0.5", "192.168.1.7", "10.0.0.9", "192.168.2.1"}),
                 QStringList({"10.0.0.5", "192.168.1.7", "192.168.2.1"}));
        QVERIFY(!isUsableHost("10.0.0.0") && !isUsableHost("10.0.0.255") && isUsableHost("10.0.0.1"));

        // A /24 around 10.0.0.5: .1 to .254 without itself, the saved and the listed.
        const QStringList subnet = subnetTargets("10.0.0.5", set({"10.0.0.7"}), set({"10.0.0.9"}));
        QCOMPARE(subnet.size(), 251);
        QCOMPARE(subnet.first(), "10.0.0.1");
        QCOMPARE(subnet.last(), "10.0.0.254");
        QVERIFY(!subnet.contains("10.0.0.5") && !subnet.contains("10.0.0.7") && !subnet.contains("10.0.0.9"));
        // Everything else listed: its own address is the one probe.
        QStringList others = hosts("10.0.0.", 1, 254);
        others.removeOne("10.0.0.5");
        QCOMPARE(subnetTargets("10.0.0.5", {}, set(others)), QStringList({"10.0.0.5"}));

        const QStringList range =
            customRangeTargets(*parseIpRange("192.168.0.250-192.168.1.2"), set({"192.168.1.1"}), {});
        QCOMPARE(range, QStringList({"192.168.0.250", "192.168.0.251", "192.168.0.252", "192.168.0.253",
                                     "192.168.0.254", "192.168.1.2"}));

        const QList<FavoriteDevice> targets = savedDeviceTargets(
            {saved("10.0.0.1", "a"), saved("10.0.0.2", "b"), saved("10.0.0.1", "c"), saved("10.0.0.1", "a")},
            set({"10.0.0.2"}));
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets[0].fingerprint, "a");
        QCOMPARE(targets[1].fingerprint, "a");
    }

    void badOrHugeRangeIsRefusedWithoutAProbe_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("logged");
        QTest::newRow("malformed") << "10.0.0.9-3"
                                   << "[Scan] Invalid IP range \"10.0.0.9-3\"";
        QTest::newRow("over a /16")
            << "10.0.0.0-10.1.0.0"
            << "[Scan] IP range \"10.0.0.0-10.1.0.0\" has 65537 addresses; at most 65536";
        QTest::newRow("the whole address space")
            << "0.0.0.0-255.255.255.255"
            << "[Scan] IP range \"0.0.0.0-255.255.255.255\" has 4294967296";
    }

    void badOrHugeRangeIsRefusedWithoutAProbe()
    {
        QFETCH(QString, range);
        QFETCH(QString, logged);
        Scans scans;
        QVERIFY(!awaitTask(scans.facade().scanCustomRange({}, 41283, range)));
        QVERIFY(scans.probe->calls.isEmpty());
        QCOMPARE(scans.scanLog().size(), 1);
        QVERIFY2(scans.scanLog().first().startsWith(logged), qPrintable(scans.scanLog().first()));
    }

    void rangeScanListsWhatAnswers()
    {
        Scans scans;
        const Device found{.ip = "10.9.0.3", .port = 41283, .fingerprint = "f3", .alias = "Three"};
        scans.probe->answerAs(found);
        QVERIFY(awaitTask(scans.facade().scanCustomRange(set({"10.9.0.2"}), 41283, "10.9.0.1-4")));
        QCOMPARE(scans.probe->calls,
                 QStringList({"info 10.9.0.1:41283 -", "info 10.9.0.3:41283 -", "info 10.9.0.4:41283 -"}));
        QCOMPARE(scans.nearby().state().devices.keys(), QStringList({"10.9.0.3"}));
        // Every address listed or excluded: nothing to scan, so it counts as not scanned.
        QVERIFY(!awaitTask(
            scans.facade().scanCustomRange(set({"10.9.0.1", "10.9.0.2", "10.9.0.4"}), 41283, "10.9.0.1-4")));
    }

    void lightSmartScanProbesSavedDevicesAndRangeButNoSubnet()
    {
        Scans scans({"10.5.0.2"}, {saved("10.6.0.8", "ab")});
        awaitTask(scans.container().notifier(settingsProvider).setScanIpRange("10.6.0.7-9"));
        const auto facade = scans.container().read(scanFacadeProvider);
        awaitTask(facade->smartScan({.light = true}));
        QCOMPARE(scans.probe->calls,
                 QStringList({"info 10.6.0.8:41283 ab", "info 10.6.0.7:41283 -", "info 10.6.0.9:41283 -"}));

        // A range that yields nothing falls back to the subnets, but never in a light scan.
        scans.probe->calls.clear();
        awaitTask(scans.container().notifier(settingsProvider).setScanIpRange("10.6.0.1-300"));
        awaitTask(facade->smartScan({.light = true}));
        QCOMPARE(scans.probe->calls, QStringList({"info 10.6.0.8:41283 ab"}));
        QVERIFY(!scans.nearby().state().scanningNow);
    }

    void fullSmartScanSharesProbesAmongSubnets_data()
    {
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<int>("inFlight"); // probes running together across all subnets
        QTest::newRow("one subnet, two addresses") << QStringList{"10.1.0.2", "10.1.0.3"} << 85;
        QTest::newRow("three subnets") << QStringList{"10.1.0.2", "10.2.0.2", "10.3.0.2"} << 3 * 85;
        QTest::newRow("four subnets")
            << QStringList{"10.1.0.2", "10.2.0.2", "10.3.0.2", "10.4.0.2"} << 4 * 64;
    }

    void fullSmartScanSharesProbesAmongSubnets()
    {
        QFETCH(QStringList, local);
        QFETCH(int, inFlight);
        Scans scans(local);
        scans.probe->gate = std::make_shared<CompletionLatch>();
        const auto facade = scans.container().read(scanFacadeProvider);
        auto scan = facade->smartScan();
        QVERIFY(waitUntil([&] { return scans.probe->calls.size() >= inFlight; }));
        QTest::qWait(20);
        QCOMPARE(scans.probe->calls.size(), inFlight);
        QVERIFY(scans.nearby().state().scanningNow);
        QCOMPARE(scans.nearby().state().runningIps.size(), subnetsOf(local).size());
        scans.probe->gate->finish();
        awaitTask(std::move(scan));
        // Every other host of every subnet once, the scanned address itself never.
        QCOMPARE(scans.probe->calls.size(), subnetsOf(local).size() * 253);
        QVERIFY(!scans.probed().contains(local.first()));
        QVERIFY(scans.nearby().state().runningIps.isEmpty());
        QVERIFY(!scans.nearby().state().scanningNow);
    }

    void noOtherScanStartsWhileASmartScanRuns()
    {
        Scans scans({}, {saved("10.6.0.8", "ab")});
        scans.nearby().addOrUpdateDevice(
            {.ip = "10.1.0.9", .port = 41283, .fingerprint = "f9", .alias = "Nine"});
        scans.probe->gate = std::make_shared<CompletionLatch>();
        const auto facade = scans.container().read(scanFacadeProvider);
        auto first = facade->smartScan({.light = true}); // held at the saved device's probe
        QVERIFY(waitUntil([&] { return !scans.probe->calls.isEmpty(); }));
        awaitTask(facade->smartScan()); // each of these returns at once
        awaitTask(facade->quickScan());
        awaitTask(scans.container().dispatchGlobal(QuickScanUnlessScanningAction{}));
        QCOMPARE(scans.probe->calls, QStringList({"info 10.6.0.8:41283 ab"}));
        scans.probe->gate->finish();
        awaitTask(std::move(first));

        scans.probe->gate.reset();
        awaitTask(scans.container().dispatchGlobal(QuickScanUnlessScanningAction{}));
        QCOMPARE(scans.probe->calls.last(), "info 10.1.0.9:41283 f9"); // now it runs
    }

    void clearingTheListLeavesARunningSubnetScan()
    {
        Scans scans;
        const Device found{.ip = "10.1.0.200", .port = 41283, .fingerprint = "f200", .alias = "Late"};
        scans.probe->answerAs(found);
        scans.nearby().addOrUpdateDevice(
            {.ip = "10.1.0.9", .port = 41283, .fingerprint = "f9", .alias = "Nine"});
        scans.probe->gate = std::make_shared<CompletionLatch>();
        auto scan = scans.facade().scanSubnet({}, "10.1.0.2", 41283);
        scans.nearby().clearFoundDevices();
        QVERIFY(scans.nearby().state().devices.isEmpty());
        QCOMPARE(scans.nearby().state().runningIps, set({"10.1.0.2"}));
        scans.probe->gate->finish();
        awaitTask(std::move(scan));
        QCOMPARE(scans.nearby().state().devices.keys(), QStringList({"10.1.0.200"}));
        QVERIFY(scans.nearby().state().runningIps.isEmpty());
        QVERIFY(!scans.probed().contains("10.1.0.9")); // it was listed when the targets were chosen
    }

    void smartScanRestartsBrowsingUnlessLight()
    {
        Scans scans;
        awaitTask(scans.container().notifier(settingsProvider).setMdnsScan(true));
        awaitTask(scans.container().notifier(settingsProvider).setFullNetScan(false));
        const auto facade = scans.container().read(scanFacadeProvider);
        const auto mdns = scans.container().read(mdnsServiceProvider);
        awaitTask(facade->smartScan({.light = true}));
        QVERIFY(waitUntil([&] { return mdns->isBrowsing(); }));
        const int generation = mdns->browseGeneration();
        awaitTask(facade->smartScan({.light = true})); // a running browse goes on untouched
        QCOMPARE(mdns->browseGeneration(), generation);
        QCOMPARE(scans.dnsSd->browseCalls, 1);
        awaitTask(facade->smartScan());
        QCOMPARE(scans.dnsSd->browseCalls, 2); // stopped, then started anew
        QCOMPARE(mdns->browseGeneration(), generation + 2);
        QCOMPARE(scans.dnsSd->liveDiscoveries, 1);
    }

    void multicastRestartFollowsTheSetting()
    {
        Scans scans;
        NearbyDevicesNotifier &nearby = scans.nearby();
        const auto multicast = scans.container().read(multicastServiceProvider);
        nearby.addOrUpdateDevice({.ip = "10.1.0.9", .port = 41283, .fingerprint = "f9", .alias = "Nine"});
        scans.probe->answerAs({.ip = "10.1.0.9", .port = 41283, .fingerprint = "f9", .alias = "Nine"});

        // Off: the listener stays stopped, and a change of network runs the quick scan.
        awaitTask(nearby.onNetworkStateChanged());
        QVERIFY(!multicast->isListening());
        QCOMPARE(scans.probe->calls.size(), 1);

        // On: the interfaces are listed afresh, the listener starts, and with the server
        // running a quick scan runs (here within its cool-down, so it is skipped).
        awaitTask(scans.container().notifier(settingsProvider).setMulticastScan(true));
        const int listed = scans.addresses->interfaceCalls;
        QVERIFY(awaitTask(nearby.restartMulticast()));
        QVERIFY(waitUntil([&] { return multicast->isListening(); }));
        QVERIFY(scans.addresses->interfaceCalls > listed);
        QCOMPARE(scans.probe->calls.size(), 1);

        awaitTask(scans.container().notifier(settingsProvider).setMulticastScan(false));
        QVERIFY(!awaitTask(nearby.restartMulticast()));
        QVERIFY(!multicast->isListening());
    }
};

QTEST_GUILESS_MAIN(TstScans)
#include "tst_scans.moc"
