#include "net/nearby/announcement_gate.h"

#include <QTest>

#include <stdexcept>

using namespace Glintpane;

// What an announcement may cost: only other hosts on this device's own subnets are ever
// called because of one, only when its sender is one too, and each sender and each
// address only a few times a minute.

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
        QTest::newRow("loopback") << "127.0.0.1" << false;
        QTest::newRow("IPv6") << "fe80::1" << false;
        QTest::newRow("not an address") << "example.com" << false;
    }

    // A UDP announcement names its own source.
    void onlyTheOwnSubnetsAreLocal()
    {
        QFETCH(QString, address);
        QFETCH(bool, local);
        AnnouncementGate gate([] {
            return QList{own("192.168.1.10", 24), own("10.20.0.4", 16), own("172.16.5.1", std::nullopt)};
        });
        QCOMPARE(gate.admits(address, address), local);
    }

    // A DNS-SD record names addresses of its sender's choosing; the sender is who the
    // host record says. Neither may be this device, a network or broadcast address, or
    // a host elsewhere.
    void senderAndNamedAddressMustBothBeNeighbours_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("a neighbour naming another") << "10.0.0.9"
                                                    << "10.0.0.7" << true;
        QTest::newRow("naming loopback") << "10.0.0.9"
                                         << "127.0.0.1" << false;
        QTest::newRow("naming this device") << "10.0.0.9"
                                            << "10.0.0.2" << false;
        QTest::newRow("naming the network address") << "10.0.0.9"
                                                    << "10.0.0.0" << false;
        QTest::newRow("naming the broadcast address") << "10.0.0.9"
                                                      << "10.0.0.255" << false;
        QTest::newRow("naming a host elsewhere") << "10.0.0.9"
                                                 << "10.0.1.7" << false;
        QTest::newRow("sent from loopback") << "127.0.0.1"
                                            << "10.0.0.7" << false;
        QTest::newRow("sent from this device") << "10.0.0.2"
                                               << "10.0.0.7" << false;
        QTest::newRow("sent from the broadcast address") << "10.0.0.255"
                                                         << "10.0.0.7" << false;
        QTest::newRow("sent from elsewhere") << "8.8.8.8"
                                             << "10.0.0.7" << false;
        QTest::newRow("sender unknown") << ""
                                        << "10.0.0.7" << false;
    }

    void senderAndNamedAddressMustBothBeNeighbours()
    {
        QFETCH(QString, sender);
        QFETCH(QString, candidate);
        AnnouncementGate gate([] { return QList{own("10.0.0.2", 24)}; });
        QTEST(gate.admits(sender, candidate), "admitted");
    }

    void eachAddressIsAdmittedAFewTimesAMinute()
    {
        auto now = std::chrono::steady_clock::now();
        AnnouncementGate gate([] { return QList{own("192.168.1.10", 24)}; }, [&now] { return now; });
        for (int i = 0; i < AnnouncementGate::kPerMinute; ++i)
            QVERIFY(gate.admits("192.168.1.20", "192.168.1.20"));
        QVERIFY(!gate.admits("192.168.1.20", "192.168.1.20"));
        QVERIFY(gate.admits("192.168.1.21", "192.168.1.21")); // another address has its own budget
        // However many senders name it.
        for (int i = 0; i < AnnouncementGate::kPerMinute; ++i)
            QVERIFY(gate.admits(QStringLiteral("192.168.1.%1").arg(100 + i), "192.168.1.21") ==
                    (i < AnnouncementGate::kPerMinute - 1));
        now += std::chrono::seconds(60);
        QVERIFY(gate.admits("192.168.1.20", "192.168.1.20"));
    }

    // However many services one host publishes, each naming another address, together
    // they cost what its UDP announcements do; and a sender out of budget does not use
    // up the budget of the addresses it names.
    void aSendersRecordsShareOneBudget()
    {
        auto now = std::chrono::steady_clock::now();
        AnnouncementGate gate([] { return QList{own("10.0.0.2", 24)}; }, [&now] { return now; });
        int admitted = 0;
        for (int i = 0; i < 40; ++i)
            admitted += gate.admits("10.0.0.9", QStringLiteral("10.0.0.%1").arg(100 + i)) ? 1 : 0;
        QCOMPARE(admitted, AnnouncementGate::kPerMinute);
        QVERIFY(!gate.admits("10.0.0.9", "10.0.0.9")); // its UDP announcements too
        for (int i = 0; i < AnnouncementGate::kPerMinute; ++i)
            QVERIFY(!gate.admits("10.0.0.9", "10.0.0.7"));
        QVERIFY(gate.admits("10.0.0.10", "10.0.0.7")); // others keep theirs
        now += std::chrono::seconds(60);
        QVERIFY(gate.admits("10.0.0.9", "10.0.0.200"));
    }

    void addressesThatCannotBeReadAdmitNothing()
    {
        AnnouncementGate gate(
            []() -> QList<NetworkInterfaceAddress> { throw std::runtime_error("no netlink"); });
        QVERIFY(!gate.admits("192.168.1.20", "192.168.1.20"));
        QVERIFY(!gate.admits("127.0.0.1", "127.0.0.1"));
    }
};

QTEST_GUILESS_MAIN(TstAnnouncementGate)
#include "tst_announcement_gate.moc"
