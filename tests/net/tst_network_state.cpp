#include "net/network_state/local_address_reader.h"
#include "net/network_state/local_address_rules.h"
#include "net/network_state/local_subnets.h"
#include "net/network_state/network_state_actions.h"
#include "net/network_state/network_state_notifier.h"
#include "support/await_task.h"
#include "support/fake_network_address_source.h"
#include "support/log_recorder.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <QTest>

using namespace Glintpane;

using Entry = FakeNetworkAddressSource;
using Addresses = QList<NetworkInterfaceAddress>;

// What the detailed query does in one case: answer (or give nothing), or throw.
struct Detailed
{
    Detailed() = default;
    explicit Detailed(Addresses list) : answer(std::move(list)) {}
    Detailed(bool throws, std::optional<Addresses> given) : fails(throws), answer(std::move(given)) {}

    bool fails = false;
    std::optional<Addresses> answer;
};

class TestNetworkState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void privateAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("10/8") << "10.255.0.1" << true;
        QTest::newRow("172.16/12 low end") << "172.16.0.1" << true;
        QTest::newRow("172.16/12 high end") << "172.31.255.1" << true;
        QTest::newRow("below 172.16/12") << "172.15.0.1" << false;
        QTest::newRow("above 172.16/12") << "172.32.0.1" << false;
        QTest::newRow("192.168/16") << "192.168.1.20" << true;
        QTest::newRow("192.169") << "192.169.0.1" << false;
        QTest::newRow("public") << "8.8.8.8" << false;
        QTest::newRow("short form") << "10.1" << false;
        QTest::newRow("octet too large") << "192.168.1.300" << false;
        QTest::newRow("ipv6") << "fd00::1" << false;
        QTest::newRow("empty") << "" << false;
    }

    void privateAddresses()
    {
        QFETCH(QString, address);
        QTEST(isPrivateIpv4(address), "isPrivate");
    }

    // The addresses discovery may call because of what it hears: other hosts of the own
    // subnets, never this device (loopback, any of its addresses) nor a subnet's network
    // or broadcast address.
    void neighboursAreOtherHostsOfTheOwnSubnets_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("neighbour");
        QTest::newRow("host of the /24") << "192.168.1.77" << true;
        QTest::newRow("host of the /16 beyond its first /24") << "10.20.99.255" << true;
        QTest::newRow("next /24") << "192.168.2.1" << false;
        QTest::newRow("unknown prefix taken as /24") << "172.16.5.200" << true;
        QTest::newRow("beyond that /24") << "172.16.6.1" << false;
        QTest::newRow("other end of a /31") << "192.168.50.5" << true;
        QTest::newRow("the internet") << "8.8.8.8" << false;
        QTest::newRow("loopback") << "127.0.0.1" << false;
        QTest::newRow("loopback elsewhere in 127/8") << "127.1.2.3" << false;
        QTest::newRow("own address") << "192.168.1.10" << false;
        QTest::newRow("own address of the /31") << "192.168.50.4" << false;
        QTest::newRow("own address on another interface, inside a subnet") << "10.20.7.7" << false;
        QTest::newRow("network address of the /24") << "192.168.1.0" << false;
        QTest::newRow("broadcast address of the /24") << "192.168.1.255" << false;
        QTest::newRow("network address of the /16") << "10.20.0.0" << false;
        QTest::newRow("broadcast address of the /16") << "10.20.255.255" << false;
        QTest::newRow("broadcast address of the assumed /24") << "172.16.5.255" << false;
        QTest::newRow("limited broadcast") << "255.255.255.255" << false;
        QTest::newRow("any address") << "0.0.0.0" << false;
        QTest::newRow("IPv6") << "fe80::1" << false;
        QTest::newRow("not an address") << "example.com" << false;
    }

    void neighboursAreOtherHostsOfTheOwnSubnets()
    {
        QFETCH(QString, address);
        LocalSubnets subnets([] {
            return Addresses{Entry::entry("192.168.1.10", 24), Entry::entry("10.20.0.4", 16),
                             NetworkInterfaceAddress{.address = "172.16.5.1"},
                             Entry::entry("192.168.50.4", 31),
                             Entry::entry("10.20.7.7", 32, true, true, "lo", 1)};
        });
        QTEST(subnets.isNeighbour(QHostAddress(address)), "neighbour");
    }

    void ordering_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<std::optional<QString>>("preferred");
        QTest::addColumn<QStringList>("ordered");
        const std::optional<QString> none;
        QTest::newRow("gateway-like last, others keep their order")
            << QStringList{"10.0.0.1", "10.0.0.5", "192.168.1.1", "192.168.1.9"} << none
            << QStringList{"10.0.0.5", "192.168.1.9", "10.0.0.1", "192.168.1.1"};
        QTest::newRow("without a preferred address duplicates stay")
            << QStringList{"10.0.0.5", "10.0.0.5"} << none << QStringList{"10.0.0.5", "10.0.0.5"};
        QTest::newRow("preferred first, once")
            << QStringList{"10.0.0.5", "192.168.1.20"} << std::optional<QString>("192.168.1.20")
            << QStringList{"192.168.1.20", "10.0.0.5"};
        QTest::newRow("a preferred gateway-like address is not put first")
            << QStringList{"10.0.0.5"} << std::optional<QString>("192.168.0.1")
            << QStringList{"10.0.0.5", "192.168.0.1"};
        QTest::newRow("only the preferred address")
            << QStringList{} << std::optional<QString>("192.168.0.1") << QStringList{"192.168.0.1"};
    }

    void ordering()
    {
        QFETCH(QStringList, addresses);
        QFETCH(std::optional<QString>, preferred);
        QTEST(orderLocalAddresses(addresses, preferred), "ordered");
    }

    void localAddresses_data()
    {
        QTest::addColumn<std::optional<QString>>("wifi");
        QTest::addColumn<Detailed>("detailed");
        QTest::addColumn<QStringList>("platform");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("scan");

        const std::optional<QString> noWifi;
        const Detailed fails(true, std::nullopt);
        QTest::newRow("wifi first") << std::optional<QString>("192.168.1.20")
                                    << Detailed(Addresses{Entry::entry("10.0.0.5", 8),
                                                          Entry::entry("192.168.1.20", 24)})
                                    << QStringList{} << QStringList{"192.168.1.20", "10.0.0.5"}
                                    << QStringList{"192.168.1.20", "10.0.0.5"};
        QTest::newRow("wifi ending in .1 goes last")
            << std::optional<QString>("192.168.0.1") << Detailed(Addresses{Entry::entry("10.0.0.5", 8)})
            << QStringList{} << QStringList{"10.0.0.5", "192.168.0.1"}
            << QStringList{"10.0.0.5", "192.168.0.1"};
        QTest::newRow("public wifi ignored")
            << std::optional<QString>("8.8.8.8") << Detailed(Addresses{Entry::entry("10.0.0.5", 8)})
            << QStringList{} << QStringList{"10.0.0.5"} << QStringList{"10.0.0.5"};
        QTest::newRow("ipv6 wifi ignored")
            << std::optional<QString>("fd00::5") << Detailed(Addresses{Entry::entry("10.0.0.5", 8)})
            << QStringList{} << QStringList{"10.0.0.5"} << QStringList{"10.0.0.5"};
        QTest::newRow("single-host address is not scanned")
            << noWifi << Detailed(Addresses{Entry::entry("192.168.5.7", 32), Entry::entry("10.0.0.5", 8)})
            << QStringList{} << QStringList{"192.168.5.7", "10.0.0.5"} << QStringList{"10.0.0.5"};
        QTest::newRow("single-host wifi is not scanned")
            << std::optional<QString>("192.168.5.7") << Detailed(Addresses{Entry::entry("192.168.5.7", 32)})
            << QStringList{} << QStringList{"192.168.5.7"} << QStringList{};
        QTest::newRow("down, not preferred and public addresses count nowhere")
            << noWifi
            << Detailed(Addresses{Entry::entry("10.0.0.5", 8, false, true),
                                  Entry::entry("10.0.0.6", 8, true, false), Entry::entry("8.8.4.4", 24),
                                  Entry::entry("10.0.0.7", 8)})
            << QStringList{} << QStringList{"10.0.0.7"} << QStringList{"10.0.0.7"};
        QTest::newRow("failed query: the platform's list, all scanned")
            << noWifi << fails << QStringList{"127.0.0.1", "169.254.3.4", "fe80::1", "192.168.5.7", "8.8.8.8"}
            << QStringList{"192.168.5.7"} << QStringList{"192.168.5.7"};
        QTest::newRow("no answer: the platform's list")
            << noWifi << Detailed(false, std::nullopt) << QStringList{"192.168.5.7"}
            << QStringList{"192.168.5.7"} << QStringList{"192.168.5.7"};
        QTest::newRow("an empty answer is an answer")
            << noWifi << Detailed(Addresses{}) << QStringList{"192.168.5.7"} << QStringList{}
            << QStringList{};
        QTest::newRow("only wifi") << std::optional<QString>("192.168.1.20") << Detailed(Addresses{})
                                   << QStringList{} << QStringList{"192.168.1.20"}
                                   << QStringList{"192.168.1.20"};
    }

    void localAddresses()
    {
        QFETCH(std::optional<QString>, wifi);
        QFETCH(Detailed, detailed);
        QFETCH(QStringList, platform);
        FakeNetworkAddressSource source;
        source.wifi = wifi;
        source.failDetailed = detailed.fails;
        source.detailedAnswer = detailed.answer;
        for (const QString &address : platform)
            source.platformAddresses.append({address, "eth0", 2});

        const LocalAddresses addresses = readLocalAddresses(source);
        QTEST(addresses.localAddresses, "local");
        QTEST(addresses.scanAddresses, "scan");
    }

    void failuresAreLoggedAndGiveNothing()
    {
        LogRecorder log;
        FakeNetworkAddressSource source;
        source.failWifi = true;
        source.failDetailed = true;
        source.failPlatform = true;
        const LocalAddresses addresses = readLocalAddresses(source);
        QVERIFY(addresses.localAddresses.isEmpty());
        QVERIFY(addresses.scanAddresses.isEmpty());
        QCOMPARE(log.lines("NetworkInfo", LogLevel::Warning),
                 QStringList{"Failed to get wifi IP | no wifi service"});
        QCOMPARE(log.lines("NetworkInfo", LogLevel::Info),
                 QStringList{"Failed to get network interfaces | no interface list"});
    }

    void ignoredAddressesAreLogged()
    {
        LogRecorder log;
        FakeNetworkAddressSource source;
        source.detailedAnswer =
            Addresses{Entry::entry("192.168.5.7", 32, true, true, "tun0", 7),
                      Entry::entry("10.0.0.6", 8, true, false), Entry::entry("10.0.0.5", 8)};
        readLocalAddresses(source);
        QCOMPARE(log.lines("NetworkInfo", LogLevel::Info),
                 QStringList{"Ignoring automatic legacy scan addresses: [192.168.5.7/32 (tun0 #7, up: true, "
                             "preferred: true), 10.0.0.6/8 (eth0 #2, up: true, preferred: false)] | "});
    }

    void notifierReadsAtOnceAndAtEveryChange()
    {
        auto source = std::make_shared<FakeNetworkAddressSource>();
        source->detailedAnswer = Addresses{Entry::entry("10.0.0.5", 8), Entry::entry("192.168.5.7", 32)};
        Container container({networkAddressSourceProvider.overrideWith(source)});
        LogRecorder log;

        QCOMPARE(container.read(networkStateProvider), NetworkState{});
        QSignalSpy changes(&container.entry(networkStateProvider), &SlotEntry::changed);
        QVERIFY(waitUntil([&] { return container.read(networkStateProvider).initialized; }));
        QCOMPARE(container.read(networkStateProvider).localIps, (QStringList{"10.0.0.5", "192.168.5.7"}));
        QCOMPARE(container.notifier(networkStateProvider).scanAddresses(), QStringList{"10.0.0.5"});
        QCOMPARE(source->subscriptions, 1);
        QVERIFY(log.lines("NetworkInfo", LogLevel::Info)
                    .contains("Network state: [10.0.0.5, 192.168.5.7], legacy scan: [10.0.0.5] | "));

        // The same addresses again leave the state untouched.
        QVERIFY(source->connectivityChanged());
        awaitTask(container.dispatch(networkStateProvider, ReadNetworkStateAction{}));
        QCOMPARE(changes.count(), 1);

        source->detailedAnswer = Addresses{Entry::entry("192.168.1.20", 24)};
        QVERIFY(source->connectivityChanged());
        QVERIFY(waitUntil(
            [&] { return container.read(networkStateProvider).localIps == QStringList{"192.168.1.20"}; }));
        QCOMPARE(container.notifier(networkStateProvider).scanAddresses(), QStringList{"192.168.1.20"});
    }

    void refreshReplacesTheSubscriptionAndReads()
    {
        auto source = std::make_shared<FakeNetworkAddressSource>();
        Container container({networkAddressSourceProvider.overrideWith(source)});
        container.read(networkStateProvider);
        QVERIFY(waitUntil([&] { return container.read(networkStateProvider).initialized; }));

        source->detailedAnswer = Addresses{Entry::entry("10.0.0.5", 8)};
        awaitTask(container.dispatch(networkStateProvider, RefreshNetworkStateAction{}));
        QCOMPARE(source->subscriptions, 2);
        QCOMPARE(source->liveSubscriptions, 1);
        // The read it started follows without being awaited.
        QVERIFY(waitUntil(
            [&] { return container.read(networkStateProvider).localIps == QStringList{"10.0.0.5"}; }));
    }
};

QTEST_GUILESS_MAIN(TestNetworkState)
#include "tst_network_state.moc"
