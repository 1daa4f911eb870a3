#include "net/nearby/announcement_gate.h"

#include <QTest>

#include <stdexcept>

using namespace Glintpane;

// What an announcement may cost: only addresses on this device's own subnets are ever
// called because of one, and each address only a few times a minute.

namespace {

NetworkInterfaceAddress own(const QString &address, std::optional<int> prefix)
{
    return NetworkInterfaceAddress{.address = address, .interfaceName = "eth0", .prefixLength = prefix};
}

} // namespace

class TstAnnouncementGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheOwnSubnetsAreLocal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("local");
        QTest::newRow("same /24") << "192.168.1.77" << true;
        QTest::newRow("same /16 of a /16") << "10.20.99.3" << true;
        QTest::newRow("next /24") << "192.168.2.1" << false;
        QTest::newRow("unknown prefix taken as /24") << "172.16.5.200" << true;
        QTest::newRow("beyond it") << "172.16.6.1" << false;
        QTest::newRow("the internet") << "8.8.8.8" << false;
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("IPv6") << "fe80::1" << false;
        QTest::newRow("not an address") << "example.com" << false;
    }

    void onlyTheOwnSubnetsAreLocal()
    {
        QFETCH(QString, address);
        QFETCH(bool, local);
        AnnouncementGate gate([] {
            return QList{own("192.168.1.10", 24), own("10.20.0.4", 16), own("172.16.5.1", std::nullopt)};
        });
        QCOMPARE(gate.admits(address), local);
    }

    void eachAddressIsAdmittedAFewTimesAMinute()
    {
        auto now = std::chrono::steady_clock::now();
        AnnouncementGate gate([] { return QList{own("192.168.1.10", 24)}; }, [&now] { return now; });
        for (int i = 0; i < AnnouncementGate::kPerMinute; ++i)
            QVERIFY(gate.admits("192.168.1.20"));
        QVERIFY(!gate.admits("192.168.1.20"));
        QVERIFY(gate.admits("192.168.1.21")); // another address has its own budget
        now += std::chrono::seconds(60);
        QVERIFY(gate.admits("192.168.1.20"));
    }

    void addressesThatCannotBeReadLeaveOnlyLoopback()
    {
        AnnouncementGate gate(
            []() -> QList<NetworkInterfaceAddress> { throw std::runtime_error("no netlink"); });
        QVERIFY(!gate.admits("192.168.1.20"));
        QVERIFY(gate.admits("127.0.0.1"));
    }
};

QTEST_GUILESS_MAIN(TstAnnouncementGate)
#include "tst_announcement_gate.moc"
