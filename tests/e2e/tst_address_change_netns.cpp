#include "support/netns_hosts.h"

#include <QDeadlineTimer>
#include <QTest>

// The whole application in a host of its own while its addresses change under it, as
// they do without any network manager: an address added and removed, the link set down
// and up, the address moved as a DHCP server moves it. Each time the application reads
// its addresses again, its network info shows them, its DNS-SD TXT names them for a
// browser on the other host, and (once moved) it announces itself from the new one.

namespace {

const QString kPort = QStringLiteral("41283");
const QString kListenerFingerprint = QStringLiteral("4444444444444444444444444444444444444444");
// How soon the world must be followed; the start itself may take longer.
constexpr int kFollowMs = 5000;
constexpr int kStartMs = 60000;

} // namespace

class TstAddressChangeNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    // Runs a shell command line in host 1 (the application's).
    bool inAppHost(const QString &commandLine)
    {
        NetnsProcess shell(m_hosts, 1, QStringLiteral("/bin/sh"), {"-c", commandLine});
        return shell.waitForExit() == 0;
    }

    // Waits until a browser on host 2, as a peer that starts looking now, resolves the
    // application's service with the TXT "ip4" `ip4`. A resolution answered from the
    // browsing host's cache may still be the old one: a new browser asks again.
    bool resolvedWithIp4(const QString &ip4, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            NetnsProcess browser(m_hosts, 2, QStringLiteral(GLINTPANE_DISCOVERY_PEER), {"dnssd-browse"});
            const QString line = browser.takeLine(QStringLiteral("RESOLVED "),
                                                  int(std::max<qint64>(1, deadline.remainingTime())));
            if (line.contains(QStringLiteral(";ip4=") + ip4 + u';'))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--avahi", "--subnet", "10.84.0"});
    }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void addressesFollowTheHost()
    {
        NetnsProcess listener(m_hosts, 2, QStringLiteral(GLINTPANE_DISCOVERY_PEER),
                              {"multicast", "--fingerprint", kListenerFingerprint, "--port", kPort});
        QVERIFY(listener.waitFor("READY"));
        NetnsProcess app(m_hosts, 1, QStringLiteral(GLINTPANE_APP_PEER),
                         {"--identity", "server", "--port", kPort});
        const QStringList ready = app.takeLine("READY ", kStartMs).split(u' ');
        QCOMPARE(ready.size(), 4);
        const QString fingerprint = ready[2];
        QVERIFY(resolvedWithIp4("10.84.0.1", kStartMs));
        QVERIFY(!listener.takeLine("ANNOUNCED 10.84.0.1 " + kPort + ' ' + fingerprint, kStartMs).isEmpty());

        // A second address; ".1" goes last, as gateway-like.
        QVERIFY(inAppHost("ip addr add 10.84.0.51/24 dev eth0"));
        QVERIFY(app.waitFor("ADDRESSES 10.84.0.51,10.84.0.1", kFollowMs));
        QVERIFY(resolvedWithIp4("10.84.0.51,10.84.0.1", kFollowMs));

        // The link down and up again: the addresses stay, but count only while it is up.
        // (Down drops the multicast route; up puts it back as the host had it.)
        QVERIFY(inAppHost("ip link set eth0 down"));
        QVERIFY(app.waitFor("ADDRESSES", kFollowMs)); // none
        QVERIFY(inAppHost("ip link set eth0 up && ip route replace 224.0.0.0/4 dev eth0"));
        QVERIFY(app.waitFor("ADDRESSES 10.84.0.51,10.84.0.1", kFollowMs));

        QVERIFY(inAppHost("ip addr del 10.84.0.51/24 dev eth0"));
        QVERIFY(app.waitFor("ADDRESSES 10.84.0.1", kFollowMs));
        QVERIFY(resolvedWithIp4("10.84.0.1", kFollowMs));

        // Moved, in one burst of the kernel's reports.
        QVERIFY(inAppHost("ip addr del 10.84.0.1/24 dev eth0 && ip addr add 10.84.0.52/24 dev eth0 && "
                          "ip route replace 224.0.0.0/4 dev eth0"));
        QVERIFY(app.waitFor("ADDRESSES 10.84.0.52", kFollowMs));
        QVERIFY(resolvedWithIp4("10.84.0.52", kFollowMs));
        QVERIFY(!listener.takeLine("ANNOUNCED 10.84.0.52 " + kPort + ' ' + fingerprint, kFollowMs).isEmpty());
    }
};

QTEST_MAIN(TstAddressChangeNetns)
#include "tst_address_change_netns.moc"
