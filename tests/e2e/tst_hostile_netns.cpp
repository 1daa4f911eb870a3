#include "support/netns_hosts.h"

#include <QDeadlineTimer>
#include <QTest>

// The server with the product's limits in a host of its own, one hostile host and one
// well-behaved host on the same switch: connections dropped in the handshake never stop
// the listener, and what one address holds never locks the other out.

namespace {

const QString kServer = QStringLiteral("10.79.0.1");
const QString kPort = QStringLiteral("41320");

// What a good client gets is checked with a generous bound: the point is that it is
// answered at all while the other host holds everything it can.
constexpr int kAnswerBoundMs = 3000;

} // namespace

class TstHostileNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    std::unique_ptr<NetnsProcess> peer(int host, const QStringList &arguments)
    {
        return std::make_unique<NetnsProcess>(m_hosts, host, QStringLiteral(GLINTPANE_HOSTILE_PEER),
                                              arguments);
    }

    std::unique_ptr<NetnsProcess> clients(int host, const QString &port = kPort)
    {
        return peer(host, {"clients", "--host", kServer, "--port", port});
    }

    // `count` requests one after the other, every one answered in time.
    static void expectAnswered(NetnsProcess &client, int count)
    {
        client.send(QStringLiteral("probe %1").arg(count));
        const QStringList result = client.takeLine("PROBED ", 60000).split(u' ');
        QCOMPARE(result.value(1).toInt(), count);
        QVERIFY2(result.value(2).toInt() < kAnswerBoundMs, qPrintable(result.value(2) + " ms"));
    }

    // The same once the server has seen the address's released connections go: until
    // then the address may still be at its limit, and a new connection is turned away.
    static void expectAnsweredAgain(NetnsProcess &client, int count)
    {
        QDeadlineTimer deadline(10000);
        for (;;) {
            client.send(QStringLiteral("probe 1"));
            if (client.takeLine("PROBED ", 60000).split(u' ').value(1) == u"1")
                break;
            QVERIFY2(!deadline.hasExpired(), "the released address is never let in again");
            QTest::qWait(100);
        }
        expectAnswered(client, count);
    }

private Q_SLOTS:
    void initTestCase() { GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "4", "--subnet", "10.79.0"}); }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void oneHostileAddressNeverLocksTheOthersOut()
    {
        const auto server = peer(1, {"serve", "--port", kPort});
        QVERIFY(server->waitFor("READY " + kPort));
        const auto hostile = clients(2);
        const auto good = clients(3);

        hostile->send("drop 200");
        QVERIFY(hostile->waitFor("DROPPED", 60000));
        expectAnswered(*good, 3);

        hostile->send("idle 500");
        QVERIFY(hostile->waitFor("IDLE 500"));
        hostile->send("slow 200");
        QVERIFY(hostile->waitFor("SLOW 200"));
        expectAnswered(*good, 20);

        hostile->send("release");
        QVERIFY(hostile->waitFor("RELEASED"));
        expectAnsweredAgain(*hostile, 3);
        expectAnswered(*good, 3);
    }

    // Remote hosts that take every remote place with idle connections shut out neither a
    // third one, which takes the place of one of theirs, nor loopback: the server's own
    // readiness probe and a second start's "show" get through.
    void loopbackHasPlacesOfItsOwn()
    {
        const QString port = QStringLiteral("41321");
        const auto server =
            peer(1, {"serve", "--port", port, "--max-connections", "8", "--per-address", "4"});
        QVERIFY(server->waitFor("READY " + port));
        const auto first = clients(2, port);
        const auto second = clients(4, port);
        const auto third = clients(3, port);
        first->send("idle 10");
        second->send("idle 10");
        QVERIFY(first->waitFor("IDLE 10"));
        QVERIFY(second->waitFor("IDLE 10"));
        QTest::qWait(200); // the server takes them all

        third->send("probe 1");
        QCOMPARE(third->takeLine("PROBED ", 60000).split(u' ').value(1), QStringLiteral("1"));
        expectAnswered(*server, 3);
    }

    // --- a whole instance under clients that do not progress -----------------------------

private:
    std::unique_ptr<NetnsProcess> instance(int host, const QStringList &arguments)
    {
        return std::make_unique<NetnsProcess>(m_hosts, host, QStringLiteral(GLINTPANE_CAPTURE_PEER),
                                              arguments);
    }

private Q_SLOTS:

    // Eight addresses of one host hold every remote place of a whole instance with the
    // bodies of "hello" requests that never end (one byte every 10 s). A fresh host
    // still gets its requests answered: a connection still sending the body of a route
    // open to anyone gives its place up, as one that waits for its head does.
    void bodiesThatNeverEndLockNoHostOut()
    {
        const QString port = QStringLiteral("41322");
        const auto server = instance(1, {"--identity", "server", "--port", port, "--peer-ip", kServer});
        QVERIFY(server->waitFor("READY " + port, 60000));
        const auto flood = peer(2, {"body-flood", "--host", kServer, "--port", port, "--from", "10.79.0.100",
                                    "--addresses", "8", "--per-address", "16"});
        QCOMPARE(flood->takeLine("FLOODING ", 60000), QStringLiteral("FLOODING 128"));
        const auto fresh = peer(3, {"ask", "--host", kServer, "--port", port});
        fresh->send("ask 5");
        const QStringList asked = fresh->takeLine("ASKED ", 60000).split(u' ');
        QCOMPARE(asked.value(1).toInt(), 5);
        QVERIFY2(asked.value(2).toInt() < kAnswerBoundMs, qPrintable(asked.value(2) + " ms"));
    }

    // A paired device uploads its file at 10 bytes a second: every byte is activity, yet
    // its receive session ends as if idle once a floor window has gone by below the floor
    // (6-s windows here, long enough for the refusal below to come first), and another
    // paired device's capture gets through.
    void aTricklingUploadEndsAndCapturesGetThrough()
    {
        const QString port = QStringLiteral("41323");
        const QString other = QStringLiteral("10.79.0.3");
        const auto trickler =
            peer(2, {"trickle-upload", "--host", kServer, "--port", port, "--pair-id", "also-paired"});
        const QString fingerprint = trickler->takeLine("READY ", 60000).section(u' ', 1, 1);
        QVERIFY(!fingerprint.isEmpty());
        const auto captured =
            instance(1, {"--identity", "server", "--port", port, "--peer-ip", other, "--also-paired",
                         QStringLiteral("10.79.0.2,") + fingerprint, "--receive-floor-window-ms", "6000"});
        const auto requester = instance(3, {"--identity", "client", "--port", port, "--peer-ip", kServer});
        QVERIFY(captured->waitFor("READY " + port, 60000));
        QVERIFY(requester->waitFor("READY " + port, 60000));
        const QString capture = QStringLiteral("capture %1 %2 screen 0 0").arg(kServer, port);

        trickler->send("start");
        QVERIFY(trickler->waitFor("UPLOADING", 20000));
        // While the upload trickles, the other device's capture is refused.
        requester->send(capture);
        QVERIFY(requester->waitFor("DONE capture", 20000));
        const QString refused = requester->takeLine("LOG [TCP] Error /CAPTURE", 1000);
        QVERIFY2(refused.contains(u"Blocked by another session"), qPrintable(refused));

        // 1 MiB at 10 bytes a second would take 29 hours.
        QVERIFY(!trickler->takeLine("UPLOAD ENDED ", 20000).isEmpty());
        requester->send(capture);
        QVERIFY(!requester->takeLine("GALLERY ", 60000).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstHostileNetns)
#include "tst_hostile_netns.moc"
