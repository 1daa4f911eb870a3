#include "support/netns_hosts.h"

#include <QTest>

// Ten whole instances, each in a host of its own with an identity of its own, found by
// one more instance that checks only four devices a round: fifteen minutes of its
// rounds, clock moved by hand, keep all ten listed, because every round goes to the
// devices that waited longest and each is checked long before it would go stale.

namespace {

constexpr int kPeers = 10;
const QString kSubnet = QStringLiteral("10.83.0.");

} // namespace

class TstNearbyRoundsNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    std::unique_ptr<NetnsProcess> instance(int host, const QString &identity, const QStringList &options)
    {
        return std::make_unique<NetnsProcess>(
            m_hosts, host, QStringLiteral(GLINTPANE_NEARBY_PEER),
            QStringList{"--identity", identity, "--port", "41320", "--multicast"} + options);
    }

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", QString::number(kPeers + 1), "--subnet", "10.83.0"});
    }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void moreDevicesThanARoundChecksStayListed()
    {
        const auto observer = instance(1, "server", {"--manual-clock", "--small-rounds"});
        QVERIFY(observer->waitFor("READY 41320", 60000));
        QVERIFY(observer->waitFor("SCANNED", 60000));
        std::vector<std::unique_ptr<NetnsProcess>> peers;
        for (int host = 2; host <= kPeers + 1; ++host)
            peers.push_back(instance(host, "fresh", {}));
        for (const auto &peer : peers)
            QVERIFY(peer->waitFor("READY 41320", 60000));
        for (int host = 2; host <= kPeers + 1; ++host)
            QVERIFY2(!observer->takeLine("NEARBY " + kSubnet + QString::number(host) + ' ', 60000).isEmpty(),
                     qPrintable(QString::number(host)));

        for (int round = 1; round <= 60; ++round) {
            observer->send("advance 15");
            QVERIFY(!observer->takeLine("DONE advance").isEmpty());
            observer->send("heartbeat");
            QCOMPARE(observer->takeLine("ROUND ", 60000), QStringLiteral("ROUND %1").arg(kPeers));
        }
        QVERIFY(!observer->heard("GONE "));
        QVERIFY(!observer->heard("LOG [TCP] Removed "));
    }
};

QTEST_GUILESS_MAIN(TstNearbyRoundsNetns)
#include "tst_nearby_rounds_netns.moc"
