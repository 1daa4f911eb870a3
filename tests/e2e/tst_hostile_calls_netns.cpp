#include "support/netns_hosts.h"
#include "support/test_identity.h"

#include <QElapsedTimer>
#include <QTest>

// A whole instance in a host of its own calls a hostile peer in another: the peer answers
// "pair" (the user's "Send Pairing Request") or a capture's "pre-upload" with a head that
// never ends, a body trickled a byte at a time, a handshake that never finishes or
// silence. Every such call ends within its bounds with a clear error, and the instance's
// memory stays where it was; a peer whose user takes long to approve a pairing is still
// waited for.

namespace {

const QString kSubnet = QStringLiteral("10.87.0");
const QString kInstanceIp = kSubnet + QStringLiteral(".1");
const QString kHostileIp = kSubnet + QStringLiteral(".2");
// Generous: a line that does come comes far sooner.
constexpr int kWaitMs = 60000;
// A handshake and a reply each have 10 s once the peer is at them; the margin covers a
// loaded machine, and stays far below the minutes an unbounded call would take.
constexpr qint64 kEndBoundMs = 30000;
// What the instance may gain meanwhile (a capture's picture and its encoding, for
// "pre-upload"), far below the hundreds of MiB the hostile peer sends.
constexpr qint64 kGrowthBoundKiB = 128 * 1024;

} // namespace

class TstHostileCallsNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};
    int m_nextPort = 41350;

    // The hostile peer in host 2, serving `route` as `mode` says.
    std::unique_ptr<NetnsProcess> hostile(quint16 port, const QString &route, const QString &mode,
                                          int delayMs)
    {
        auto peer = std::make_unique<NetnsProcess>(m_hosts, 2, QStringLiteral(GLINTPANE_HOSTILE_PEER),
                                                   QStringList{"target", "--port", QString::number(port),
                                                               "--route", route, "--mode", mode, "--delay-ms",
                                                               QString::number(delayMs)});
        return peer->waitFor(QStringLiteral("READY %1").arg(port), kWaitMs) ? std::move(peer) : nullptr;
    }

    // The instance in host 1: paired with the hostile peer, or knowing nobody.
    std::unique_ptr<NetnsProcess> instance(quint16 port, quint16 hostilePort, bool paired, int silenceMs)
    {
        QStringList arguments{"--identity", "server",   "--port",      QString::number(port),
                              "--peer-ip",  kHostileIp, "--peer-port", QString::number(hostilePort)};
        if (!paired)
            arguments << "--unpaired";
        if (silenceMs > 0)
            arguments << "--request-silence-ms" << QString::number(silenceMs);
        auto peer =
            std::make_unique<NetnsProcess>(m_hosts, 1, QStringLiteral(GLINTPANE_CAPTURE_PEER), arguments);
        return peer->waitFor(QStringLiteral("READY %1").arg(port), kWaitMs) ? std::move(peer) : nullptr;
    }

    static qint64 peakKiB(NetnsProcess &instance)
    {
        instance.send(QStringLiteral("memory"));
        return instance.takeLine(QStringLiteral("MEMORY "), kWaitMs).section(u' ', 2, 2).toLongLong();
    }

    static QString pairCommand(quint16 hostilePort)
    {
        return QStringLiteral("pair %1 %2 %3")
            .arg(kHostileIp)
            .arg(hostilePort)
            .arg(TestIdentity::client().fingerprint);
    }

private Q_SLOTS:
    void initTestCase() { GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", kSubnet}); }
    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void hostileAnswersEndTheCall_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("silenceMs"); // 0: the application's own
        QTest::addColumn<QString>("error"); // how the failure's text begins
        const QString head = QStringLiteral("The head of the reply is too large");
        const QString handshake = QStringLiteral("The TLS handshake with ");
        QTest::newRow("pair, endless head") << "pair"
                                            << "endless-head" << 0 << 0 << head;
        QTest::newRow("pair, trickled body") << "pair"
                                             << "trickle-body" << 0 << 0 << QStringLiteral("The reply from ");
        QTest::newRow("pair, handshake never begun") << "pair"
                                                     << "stall-handshake" << 0 << 0 << handshake;
        QTest::newRow("pair, handshake half done") << "pair"
                                                   << "partial-handshake" << 0 << 0 << handshake;
        QTest::newRow("pre-upload, endless head") << "pre-upload"
                                                  << "endless-head" << 0 << 0 << head;
        QTest::newRow("pre-upload, handshake half done") << "pre-upload"
                                                         << "partial-handshake" << 0 << 0 << handshake;
        QTest::newRow("pre-upload, silent past a request's wait")
            << "pre-upload"
            << "silent-then-reply" << 4000 << 1500 << QStringLiteral("No reply from ");
    }

    void hostileAnswersEndTheCall()
    {
        QFETCH(QString, route);
        QFETCH(QString, mode);
        QFETCH(int, delayMs);
        QFETCH(int, silenceMs);
        QFETCH(QString, error);
        const quint16 hostilePort = quint16(m_nextPort++);
        const quint16 port = quint16(m_nextPort++);
        const bool pairing = route == u"pair";
        const auto peer = hostile(hostilePort, route, mode, delayMs);
        QVERIFY(peer);
        const auto app = instance(port, hostilePort, !pairing, silenceMs);
        QVERIFY(app);
        const qint64 peakBefore = peakKiB(*app);

        QElapsedTimer clock;
        clock.start();
        QString line;
        if (pairing) {
            app->send(pairCommand(hostilePort));
            line = app->takeLine(QStringLiteral("LOG [TCP] Error while pairing with ") + kHostileIp, kWaitMs);
            QVERIFY2(line.contains(error), qPrintable(line));
        } else {
            peer->send(QStringLiteral("ask-capture %1 %2").arg(kInstanceIp).arg(port));
            QVERIFY(!peer->takeLine(QStringLiteral("ASKED HTTP/1.1 200"), kWaitMs).isEmpty());
            line = app->takeLine(QStringLiteral("LOG ") + error, kWaitMs);
            QVERIFY2(!line.isEmpty(), "the pre-upload never ended with the expected error");
        }
        QVERIFY2(clock.elapsed() < kEndBoundMs, qPrintable(QString::number(clock.elapsed()) + " ms"));
        const qint64 growth = peakKiB(*app) - peakBefore;
        QVERIFY2(growth < kGrowthBoundKiB, qPrintable(QString::number(growth) + " KiB more at the peak"));
    }

    // The other user takes longer to approve than any other request would wait for its
    // peer: the pairing still ends paired.
    void aUserMayTakeLongerThanARequestWaits()
    {
        const quint16 hostilePort = quint16(m_nextPort++);
        const quint16 port = quint16(m_nextPort++);
        const auto peer =
            hostile(hostilePort, QStringLiteral("pair"), QStringLiteral("silent-then-reply"), 4000);
        QVERIFY(peer);
        const auto app = instance(port, hostilePort, false, 1500);
        QVERIFY(app);
        app->send(pairCommand(hostilePort));
        QVERIFY2(app->waitFor(QStringLiteral("DONE pair"), kWaitMs), "the pairing did not end paired");
    }
};

QTEST_GUILESS_MAIN(TstHostileCallsNetns)
#include "tst_hostile_calls_netns.moc"
