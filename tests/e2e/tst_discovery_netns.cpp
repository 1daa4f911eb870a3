#include "support/netns_hosts.h"

#include <QTest>

// UDP multicast and DNS-SD between hosts of their own: network namespaces on a private
// switch, made by netns-harness.sh, each with its own avahi-daemon (host 3 has a bus but
// no daemon). Each host runs discovery peers that print what they hear.

namespace {

constexpr int kHearWithinMs = 15000;
const QString kFpA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1");
const QString kFpB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2");
const QString kFpC = QStringLiteral("ccccccccccccccccccccccccccccccccccccccc3");

} // namespace

class TstDiscoveryNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    // A discovery peer inside a host; it prints what it hears.
    class Peer : public NetnsProcess
    {
    public:
        using NetnsProcess::NetnsProcess;
        bool waitFor(const QString &line) { return NetnsProcess::waitFor(line, kHearWithinMs); }
    };

    std::unique_ptr<Peer> peer(int host, const QStringList &arguments)
    {
        return std::make_unique<Peer>(m_hosts, host, QStringLiteral(GLINTPANE_DISCOVERY_PEER), arguments);
    }

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "3", "--avahi=1,2", "--subnet", "10.77.0"});
    }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void multicastAnnouncementAndExitReachTheOtherHost()
    {
        const auto listener = peer(2, {"multicast", "--fingerprint", kFpB, "--port", "41300"});
        QVERIFY(listener->waitFor("READY"));
        // On the announcer's own host: multicast loopback is off, so it hears nothing.
        const auto neighbour = peer(1, {"multicast", "--fingerprint", kFpC, "--port", "41300"});
        QVERIFY(neighbour->waitFor("READY"));

        const auto announcer = peer(1, {"multicast", "--fingerprint", kFpA, "--port", "41300"});
        QVERIFY(listener->waitFor("LOG [UDP] Announcement from 10.77.0.1, port 41300"));
        QVERIFY(listener->waitFor("PRESENCE " + kFpA));
        QVERIFY(listener->waitFor("ANNOUNCED 10.77.0.1 41300 " + kFpA));

        announcer->send("exit");
        QVERIFY(announcer->waitFor("DONE exit"));
        QVERIFY(listener->waitFor("EXITED 10.77.0.1 " + kFpA));
        QVERIFY(listener->waitFor("LOG [UDP] Exit announcement from 10.77.0.1"));

        // The listener's own host heard neither of the two.
        neighbour->send("ping");
        QVERIFY(neighbour->waitFor("PONG"));
        QVERIFY(!neighbour->heard("ANNOUNCED 10.77.0.1"));
        QVERIFY(!neighbour->heard("EXITED"));
    }

    void dnsSdServiceIsResolvedWithAddressPortAndTxt()
    {
        const auto advertiser =
            peer(1, {"mdns-advertise", "--fingerprint", kFpA, "--port", "41301", "--name", "Peer A"});
        QVERIFY(advertiser->waitFor("LOG [mDNS] Advertising \"Peer A\" on _korvel-glintpan._tcp port 41301"));
        const auto browser = peer(2, {"dnssd-browse"});
        QVERIFY(browser->waitFor("RESOLVED Peer A|41301|10.77.0.1|fp=" + kFpA + ";ip4=10.77.0.1;v=G10"));
    }

    void browserVerifiesThePeerAndHearsItLeave()
    {
        // A name of its own: the browser's daemon may still hold the previous test's "Peer A".
        const auto browser = peer(2, {"mdns-browse", "--fingerprint", kFpB});
        QVERIFY(browser->waitFor("LOG [mDNS] Browsing _korvel-glintpan._tcp"));
        const auto advertiser =
            peer(1, {"mdns-advertise", "--fingerprint", kFpA, "--port", "41302", "--name", "Peer C"});
        QVERIFY(browser->waitFor("VERIFY 10.77.0.1 41302 " + kFpA));
        QVERIFY(browser->waitFor("LOG [mDNS] Verified Peer C at 10.77.0.1:41302"));
        QVERIFY(browser->waitFor("PRESENCE " + kFpA));

        advertiser->send("stop");
        QVERIFY(advertiser->waitFor("LOG [mDNS] Stopped advertising \"Peer C\""));
        QVERIFY(browser->waitFor("LOG [mDNS] Lost Peer C at 10.77.0.1"));
        QVERIFY(browser->waitFor("LOST " + kFpA + " 10.77.0.1 41302"));
    }

    void takenNameIsReportedAndAdvertisedUnderAnother()
    {
        const auto first =
            peer(1, {"mdns-advertise", "--fingerprint", kFpA, "--port", "41303", "--name", "Same"});
        const auto browser = peer(2, {"dnssd-browse"});
        QVERIFY(browser->waitFor("RESOLVED Same|41303|10.77.0.1|fp=" + kFpA + ";ip4=10.77.0.1;v=G10"));

        const auto second =
            peer(2, {"mdns-advertise", "--fingerprint", kFpB, "--port", "41304", "--name", "Same"});
        QVERIFY(second->waitFor("LOG [mDNS] Advertise name already exists: Same"));
        QVERIFY(browser->waitFor("RESOLVED Same #2|41304|10.77.0.2|fp=" + kFpB + ";ip4=10.77.0.2;v=G10"));
        second->send("stop");
        QVERIFY(second->waitFor("LOG [mDNS] Stopped advertising \"Same #2\""));
    }

    void withoutAvahiDaemonDiscoveryGoesOn()
    {
        const auto advertiser =
            peer(3, {"mdns-advertise", "--fingerprint", kFpC, "--port", "41305", "--name", "Lonely"});
        QVERIFY(advertiser->waitFor("WARN Mdns: Failed to advertise mDNS service | Daemon not running"));
        QVERIFY(advertiser->waitFor("LOG [mDNS] Advertise failed: Daemon not running"));
        const auto browser = peer(3, {"mdns-browse", "--fingerprint", kFpC});
        QVERIFY(browser->waitFor("LOG [mDNS] Browse failed: Daemon not running"));
        advertiser->send("ping");
        QVERIFY(advertiser->waitFor("PONG"));

        // Multicast from the same host still reaches the others.
        const auto listener = peer(2, {"multicast", "--fingerprint", kFpB, "--port", "41306"});
        QVERIFY(listener->waitFor("READY"));
        const auto announcer = peer(3, {"multicast", "--fingerprint", kFpC, "--port", "41306"});
        QVERIFY(listener->waitFor("ANNOUNCED 10.77.0.3 41306 " + kFpC));
    }
};

QTEST_GUILESS_MAIN(TstDiscoveryNetns)
#include "tst_discovery_netns.moc"
