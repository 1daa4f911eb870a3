#include "support/netns_hosts.h"

#include <QTest>

// The main road as a person takes it, in two whole applications in hosts of their own
// (each with its own display), neither paired: on the requester the other computer's
// card on the capture page is tapped, the pairing it asks for is confirmed there and
// approved on the other side's pairing page, the card is tapped again, and the other
// side's screen lands in the requester's Gallery.

namespace {

const QString kRequester = QStringLiteral("10.82.0.1");
const QString kCaptured = QStringLiteral("10.82.0.2");
constexpr int kPort = 41330;
// Generous: a line that does come comes far sooner.
constexpr int kWaitMs = 90000;

} // namespace

class TstWindowNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};
    std::unique_ptr<NetnsProcess> m_requester;
    std::unique_ptr<NetnsProcess> m_captured;
    QString m_capturedScreen;

    std::unique_ptr<NetnsProcess> instance(int host, const QString &identity)
    {
        return std::make_unique<NetnsProcess>(
            m_hosts, host, QStringLiteral(GLINTPANE_APP_PEER),
            QStringList{"--identity", identity, "--port", QString::number(kPort)});
    }

    // Runs a command on a side and waits for its answer.
    static bool run(NetnsProcess &side, const QString &command)
    {
        side.send(command);
        return side.waitFor(QStringLiteral("DONE ") + command, kWaitMs);
    }

    // With GLINTPANE_VIEW_SHOTS set to a folder, a picture of the side's window there.
    static void shoot(NetnsProcess &side, const QString &name)
    {
        const QString folder = qEnvironmentVariable("GLINTPANE_VIEW_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(600);
        QVERIFY(
            run(side, QStringLiteral("shot %1/e2e_%2.png").arg(folder, QString(name).replace(u' ', u'_'))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.82.0"});
        m_requester = instance(1, "client");
        m_captured = instance(2, "server");
        QVERIFY(!m_requester->takeLine(QStringLiteral("READY %1").arg(kPort), kWaitMs).isEmpty());
        m_capturedScreen =
            m_captured->takeLine(QStringLiteral("READY %1").arg(kPort), kWaitMs).section(u' ', 3, 3);
        QVERIFY(!m_capturedScreen.isEmpty());
    }

    void cleanupTestCase()
    {
        m_requester.reset();
        m_captured.reset();
        QVERIFY(m_hosts.stop());
    }

    void aTapPairsThenCaptures()
    {
        const QString card = QStringLiteral("deviceCard_") + kCaptured;
        QVERIFY(run(*m_requester, "wait " + card));

        // Not paired: the tap asks to pair, which the other side's user approves.
        shoot(*m_requester, "requester found");
        QVERIFY(run(*m_requester, "click " + card));
        QVERIFY(run(*m_requester, "wait confirmAction"));
        QVERIFY(run(*m_requester, "click confirmAction"));
        QVERIFY(run(*m_captured, "wait pairingApprove"));
        shoot(*m_captured, "captured asked to pair");
        QVERIFY(run(*m_captured, "click pairingApprove"));
        QVERIFY(m_requester->waitFor("PAIRED " + kCaptured, kWaitMs));
        QVERIFY(m_captured->waitFor("PAIRED " + kRequester, kWaitMs));
        QVERIFY(!m_requester->heard("GALLERY "));

        // Paired: the tap captures the other side's screen into this Gallery.
        shoot(*m_requester, "requester paired");
        QVERIFY(run(*m_requester, "click " + card));
        const QString arrived = m_requester->takeLine("GALLERY ", kWaitMs);
        QVERIFY2(!arrived.isEmpty(), "no image reached the Gallery");
        QCOMPARE(arrived.section(u' ', 2, 2), m_capturedScreen);
        QVERIFY(m_requester->heard("LOG [TCP] Sending /CAPTURE:SCREEN to "));
        shoot(*m_requester, "requester captured");
    }
};

QTEST_GUILESS_MAIN(TstWindowNetns)
#include "tst_window_netns.moc"
