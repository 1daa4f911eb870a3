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
};

QTEST_GUILESS_MAIN(TstHostileNetns)
#include "tst_hostile_netns.moc"
