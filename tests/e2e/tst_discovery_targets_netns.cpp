#include "support/netns_hosts.h"

#include <QElapsedTimer>
#include <QTest>

// What discovery is made to call, with a whole instance on host 2 and hosts around it
// that announce whatever they like (network namespaces on a private switch, made by
// netns-harness.sh; hosts 1, 2 and 4 with their own avahi-daemon). No announcement, by
// DNS-SD or UDP, makes the instance call itself (loopback, its own address) or a
// network or broadcast address; and however many records one host publishes, they
// cost what that host's announcements would.
//
// Host 3 holds neither a /24 nor the address .3: it owns the subnet's network and
// broadcast addresses and 40 more (.100 to .139), each on its own, so that it can send
// from them and take the calls made to them.

namespace {

const QString kSubnet = QStringLiteral("10.86.0");
constexpr int kFloodCount = 40;
constexpr int kFloodFirst = 100;
// As many calls as one announcing host is granted at once, and one more for every 5
// seconds the test takes (its budget refills at that pace).
constexpr int kSenderBudget = 12;
constexpr int kRefillSeconds = 5;

QString address(int host)
{
    return kSubnet + u'.' + QString::number(host);
}

QString fingerprint(char digit)
{
    return QString(40, QLatin1Char(digit));
}

} // namespace

class TstDiscoveryTargetsNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    std::unique_ptr<NetnsProcess> peer(int host, const QStringList &arguments)
    {
        return std::make_unique<NetnsProcess>(m_hosts, host, QStringLiteral(GLINTPANE_DISCOVERY_PEER),
                                              arguments);
    }

    std::unique_ptr<NetnsProcess> instance(const QStringList &options)
    {
        return std::make_unique<NetnsProcess>(m_hosts, 2, QStringLiteral(GLINTPANE_NEARBY_PEER),
                                              QStringList{"--identity", "server"} + options);
    }

    std::unique_ptr<NetnsProcess> listener(int host, const QString &ports)
    {
        auto process = peer(host, {"listen", "--port", ports});
        if (!process->waitFor("READY"))
            return nullptr;
        return process;
    }

    // Publishes a service from `host` whose records name `ip4`.
    std::unique_ptr<NetnsProcess> publisher(int host, const QString &name, int port, const QString &ip4)
    {
        auto process =
            peer(host, {"mdns-publish", "--name", name, "--port", QString::number(port), "--ip4", ip4});
        if (!process->waitFor("READY"))
            return nullptr;
        return process;
    }

    bool run(int host, const QString &program, const QStringList &arguments)
    {
        NetnsProcess process(m_hosts, host, program, arguments);
        return process.waitForExit() == 0;
    }

    bool sendDatagram(int host, const QString &source, int port, const QString &text)
    {
        return run(host, QStringLiteral(GLINTPANE_DISCOVERY_PEER),
                   {"udp-send", "--source", source, "--port", QString::number(port), "--text", text});
    }

    // The instance has taken in every service published so far once host 4's own,
    // published after them, has been tried: the services come to it in that order.
    void expectTriedAfterTheOthers(NetnsProcess &app, const QString &name, int port)
    {
        const auto markerListener = listener(4, QString::number(port));
        QVERIFY(markerListener);
        const auto marker = publisher(4, name, port, address(4));
        QVERIFY(marker);
        QVERIFY(app.waitFor(
            QStringLiteral("LOG [mDNS] Could not verify any endpoint for %1 in %2").arg(name, address(4))));
    }

    static bool heardNoConnection(NetnsProcess &listener)
    {
        listener.send("ping");
        return listener.waitFor("PONG") && !listener.heard("CONNECTED");
    }

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "4", "--avahi=1,2,4", "--subnet", kSubnet});
        QString setUp = QStringLiteral("ip addr del %1/24 dev eth0 && ip addr add %2.0/32 dev eth0 && "
                                       "ip addr add %2.255/32 dev eth0")
                            .arg(address(3), kSubnet);
        for (int i = kFloodFirst; i < kFloodFirst + kFloodCount; ++i)
            setUp += QStringLiteral(" && ip addr add %1/32 dev eth0").arg(address(i));
        setUp += QStringLiteral(" && ip route add %1.0/24 dev eth0 && ip route add 224.0.0.0/4 dev eth0")
                     .arg(kSubnet);
        QVERIFY(run(3, QStringLiteral("sh"), {"-c", setUp}));
    }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    // A record may name any address and port: loopback (a database on 6379, say), the
    // instance's own address, or a host record that claims either.
    void dnsSdRecordsNeverMakeItCallItself()
    {
        const auto own = listener(2, "6379,6380");
        QVERIFY(own);
        const auto app = instance({"--port", "41340", "--mdns"});
        // Its own addresses are known once it is ready.
        QVERIFY(app->waitFor("READY 41340"));
        QVERIFY(app->waitFor("LOG [mDNS] Browsing _korvel-glintpan._tcp"));
        const auto browser = peer(2, {"dnssd-browse"});
        QVERIFY(browser->waitFor("READY"));

        const auto loopback = publisher(1, "Loopback", 6379, "127.0.0.1,127.0.1.1,127.0.2.1,127.0.3.1");
        QVERIFY(loopback);
        const auto itself = publisher(1, "Itself", 6380, address(2));
        QVERIFY(itself);
        // A host name of its own whose address record says the instance's own address.
        NetnsProcess forged(
            m_hosts, 1, QStringLiteral("sh"),
            {"-c", QStringLiteral("avahi-publish -a -R forged.local %1 & a=$!; "
                                  "avahi-publish -s -H forged.local Forged _korvel-glintpan._tcp "
                                  "6380 v=G10 fp=%2 ip4=127.0.0.1 & s=$!; read _; kill $a $s")
                       .arg(address(2), fingerprint('d'))});
        QVERIFY(!browser->takeLine("RESOLVED Loopback|").isEmpty());
        QVERIFY(!browser->takeLine("RESOLVED Itself|").isEmpty());
        QVERIFY(!browser->takeLine("RESOLVED Forged|6380|" + address(2) + "|").isEmpty());
        expectTriedAfterTheOthers(*app, "Marker A", 6393);

        // Only the publishing host itself was worth a call.
        QVERIFY(app->waitFor("LOG [mDNS] Could not verify any endpoint for Loopback in " + address(1)));
        QVERIFY(app->waitFor("LOG [mDNS] Could not verify any endpoint for Itself in " + address(1)));
        QVERIFY(!app->heard("LOG [mDNS] Could not verify any endpoint for Forged"));
        QVERIFY(!app->heard("LOG [TCP] Sending /HELLO to 127."));
        QVERIFY(!app->heard("LOG [TCP] Sending /HELLO to " + address(2)));
        QVERIFY(heardNoConnection(*own));
        forged.send("end");
    }

    // Anyone may send a datagram from an address of its choosing: the subnet's network
    // or broadcast address, or (from a program on the same host) the instance's own.
    void udpAnnouncementsNeverMakeItCallItself()
    {
        const auto own = listener(2, "6380");
        QVERIFY(own);
        const auto third = listener(3, "6390");
        QVERIFY(third);
        const auto app = instance({"--port", "41341", "--multicast"});
        QVERIFY(app->waitFor("READY 41341"));
        QVERIFY(app->waitFor("LOG [UDP] Starting multicast listener on 41341"));

        const QString network = kSubnet + ".0";
        const QString broadcast = kSubnet + ".255";
        QVERIFY(sendDatagram(3, broadcast, 41341, "G10|" + fingerprint('a') + "|6390"));
        QVERIFY(sendDatagram(3, network, 41341, "G10|" + fingerprint('b') + "|6390"));
        QVERIFY(sendDatagram(2, address(2), 41341, "G10|" + fingerprint('c') + "|6380"));
        // Heard after the others: by then they were taken in or refused.
        QVERIFY(sendDatagram(1, address(1), 41341, "G10|" + fingerprint('e') + "|6391"));
        QVERIFY(app->waitFor(QStringLiteral("LOG [UDP] Announcement from %1, port 6391").arg(address(1))));

        for (const QString &source : {broadcast, network, address(2)})
            QVERIFY2(!app->heard("LOG [UDP] Announcement from " + source + ","), qPrintable(source));
        QVERIFY(!app->heard("LOG [TCP] Sending /HELLO to " + network));
        QVERIFY(heardNoConnection(*third));
        QVERIFY(heardNoConnection(*own));
    }

    // One host publishes 40 services, each naming another address (all of them host 3's):
    // together they are granted what that host's announcements are, not 40 calls.
    void aHostsRecordsTogetherCostWhatItsAnnouncementsCost()
    {
        const auto targets = listener(3, "6392");
        QVERIFY(targets);
        const auto app = instance({"--port", "41342", "--mdns"});
        // Its own addresses are known once it is ready.
        QVERIFY(app->waitFor("READY 41342"));
        QVERIFY(app->waitFor("LOG [mDNS] Browsing _korvel-glintpan._tcp"));
        const auto browser = peer(2, {"dnssd-browse"});
        QVERIFY(browser->waitFor("READY"));

        QElapsedTimer elapsed;
        elapsed.start();
        const auto flood =
            peer(1, {"mdns-publish", "--name", "Flood", "--port", "6392", "--ip4", kSubnet + ".{i}",
                     "--count", QString::number(kFloodCount), "--first", QString::number(kFloodFirst)});
        QVERIFY(flood->waitFor("READY"));
        for (int i = 0; i < kFloodCount; ++i)
            QVERIFY(!browser->takeLine("RESOLVED Flood ").isEmpty());
        expectTriedAfterTheOthers(*app, "Marker B", 6394);

        targets->send("count");
        const QString counted = targets->takeLine("COUNT ");
        const int calls = counted.section(u' ', 1).toInt();
        const int granted = kSenderBudget + 1 + int(elapsed.elapsed() / 1000) / kRefillSeconds;
        QVERIFY2(calls > 0 && calls <= granted,
                 qPrintable(QStringLiteral("%1 calls, %2 granted").arg(calls).arg(granted)));
    }
};

QTEST_GUILESS_MAIN(TstDiscoveryTargetsNetns)
#include "tst_discovery_targets_netns.moc"
