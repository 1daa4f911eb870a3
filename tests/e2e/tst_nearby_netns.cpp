#include "support/netns_hosts.h"
#include "support/test_identity.h"

#include <QTest>

// Whole instances in hosts of their own (network namespaces on a private switch, made
// by netns-harness.sh; hosts 1 and 2 with their own avahi-daemon): they find each other
// by UDP multicast alone and by DNS-SD alone, an exit announcement takes a device off
// the list at once, and a peer that stops answering is dropped by the heartbeat.

namespace {

const QString kHost1 = QStringLiteral("10.78.0.1");
const QString kHost2 = QStringLiteral("10.78.0.2");

} // namespace

class TstNearbyNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    std::unique_ptr<NetnsProcess> instance(int host, const QString &identity, const QStringList &options)
    {
        return std::make_unique<NetnsProcess>(m_hosts, host, QStringLiteral(GLINTPANE_NEARBY_PEER),
                                              QStringList{"--identity", identity} + options);
    }

    static QString fp(const QString &identity)
    {
        return identity == QLatin1String("client") ? TestIdentity::client().fingerprint
                                                   : TestIdentity::server().fingerprint;
    }

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--avahi=1,2", "--subnet", "10.78.0"});
    }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void multicastAloneFindsThePeerAndExitRemovesIt()
    {
        const auto first = instance(1, "server", {"--port", "41310", "--multicast"});
        QVERIFY(first->waitFor("READY 41310"));
        const auto second = instance(2, "client", {"--port", "41310", "--multicast"});
        QVERIFY(second->waitFor("READY 41310"));
        QVERIFY(first->waitFor("NEARBY " + kHost2 + " " + fp("client")));
        QVERIFY(second->waitFor("NEARBY " + kHost1 + " " + fp("server")));
        QVERIFY(!first->heard("LOG [mDNS]"));

        second->send("exit");
        QVERIFY(second->waitFor("DONE exit"));
        QVERIFY(first->waitFor("LOG [UDP] Exit announcement from " + kHost2));
        QVERIFY(first->waitFor("GONE " + kHost2));
    }

    void dnsSdAloneFindsThePeer()
    {
        const auto first = instance(1, "server", {"--port", "41311", "--mdns"});
        QVERIFY(first->waitFor("READY 41311"));
        const auto second = instance(2, "client", {"--port", "41311", "--mdns"});
        QVERIFY(second->waitFor("READY 41311"));
        QVERIFY(first->waitFor("NEARBY " + kHost2 + " " + fp("client")));
        QVERIFY(second->waitFor("NEARBY " + kHost1 + " " + fp("server")));
        QVERIFY(!first->heard("LOG [UDP] Announcement from"));
    }

    void peerThatStopsAnsweringIsDroppedByTheHeartbeat()
    {
        // The first instance's clock runs 100 times faster: 15-second ticks every 150 ms.
        const auto first = instance(1, "server", {"--port", "41312", "--multicast", "--time-scale", "100"});
        QVERIFY(first->waitFor("READY 41312"));
        const auto second = instance(2, "client", {"--port", "41312", "--multicast"});
        QVERIFY(first->waitFor("NEARBY " + kHost2 + " " + fp("client")));

        second->send("stop-server");
        QVERIFY(second->waitFor("DONE stop-server"));
        QVERIFY(first->waitFor("GONE " + kHost2));
        QVERIFY(first->heard("LOG [TCP] Removed Host 2, " + kHost2 + " after "));
    }
};

QTEST_GUILESS_MAIN(TstNearbyNetns)
#include "tst_nearby_netns.moc"
