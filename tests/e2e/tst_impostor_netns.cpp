#include "support/netns_hosts.h"

#include <QTest>

// What a peer's word is worth, with two whole instances paired with each other and a
// host that shares the requester's address: it announces its own fingerprint for that
// address and answers there with its own certificate. The captured side hears it out
// (it proves the announced fingerprint), but what it heard never widens what its calls
// to the saved requester accept: the capture it is asked for is never sent there.

namespace {

const QString kHostOne = QStringLiteral("10.83.0.1"); // the requester, and the impostor
const QString kCaptured = QStringLiteral("10.83.0.2");
const QString kGroup = QStringLiteral("224.0.0.192");
constexpr int kCapturedPort = 41330; // also the multicast port the captured side hears
constexpr int kRequesterPort = 41331;
constexpr int kImpostorPort = 41332; // where the captured side knows the requester
// Generous: a line that does come comes far sooner.
constexpr int kWaitMs = 60000;

} // namespace

class TstImpostorNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

    std::unique_ptr<NetnsProcess> instance(int host, const QStringList &arguments)
    {
        return std::make_unique<NetnsProcess>(m_hosts, host, QStringLiteral(GLINTPANE_CAPTURE_PEER),
                                              arguments);
    }

private Q_SLOTS:
    void initTestCase() { GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.83.0"}); }
    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void aForgedAnnouncementNeverReceivesACapture()
    {
        NetnsProcess impostor(m_hosts, 1, QStringLiteral(GLINTPANE_IMPOSTOR_PEER),
                              {"--port", QString::number(kImpostorPort), "--group", kGroup,
                               "--multicast-port", QString::number(kCapturedPort)});
        const auto captured =
            instance(2, {"--identity", "server", "--port", QString::number(kCapturedPort), "--peer-ip",
                         kHostOne, "--peer-port", QString::number(kImpostorPort), "--listen"});
        const auto requester =
            instance(1, {"--identity", "client", "--port", QString::number(kRequesterPort), "--peer-ip",
                         kCaptured, "--peer-port", QString::number(kCapturedPort)});
        QVERIFY(!impostor.takeLine(QStringLiteral("READY %1 ").arg(kImpostorPort), kWaitMs).isEmpty());
        QVERIFY(captured->waitFor(QStringLiteral("READY %1").arg(kCapturedPort), kWaitMs));
        QVERIFY(requester->waitFor(QStringLiteral("READY %1").arg(kRequesterPort), kWaitMs));
        QVERIFY(
            !captured->takeLine(QStringLiteral("LOG [UDP] Starting multicast listener"), kWaitMs).isEmpty());

        // The announcement is heard and its fingerprint proven: the impostor is listed.
        impostor.send(QStringLiteral("announce"));
        QVERIFY(impostor.waitFor(QStringLiteral("ANNOUNCED"), kWaitMs));
        QVERIFY(!impostor.takeLine(QStringLiteral("REACHED POST /korvel/remote/hello"), kWaitMs).isEmpty());
        QVERIFY(!captured->takeLine(QStringLiteral("LOG [TCP] Discovered Impostor, ") + kHostOne, kWaitMs)
                     .isEmpty());

        // The requester asks for a capture; the captured side answers it, takes the screen
        // and offers it to the requester as it saved it, and is refused in the handshake.
        requester->send(QStringLiteral("capture %1 %2 screen 0 0").arg(kCaptured).arg(kCapturedPort));
        QVERIFY(requester->waitFor(QStringLiteral("DONE capture"), kWaitMs));
        const QString refused = captured->takeLine(
            QStringLiteral("LOG The certificate of %1:%2 ").arg(kHostOne).arg(kImpostorPort), kWaitMs);
        QVERIFY2(refused.endsWith(QLatin1String("is not the expected one")), qPrintable(refused));
        // The failure is told to the requester as it saved it: refused as well.
        const QString notified = captured->takeLine(QStringLiteral("LOG [TCP] Error /NOTIFY"), kWaitMs);
        QVERIFY2(notified.contains(QLatin1String("is not the expected one")), qPrintable(notified));

        for (const char *route : {"pre-upload", "upload", "notify", "capture", "pair"})
            QVERIFY2(!impostor.heard(QStringLiteral("REACHED POST /korvel/remote/") + QLatin1String(route)),
                     route);
        QVERIFY(!requester->heard(QStringLiteral("GALLERY ")));
    }
};

QTEST_GUILESS_MAIN(TstImpostorNetns)
#include "tst_impostor_netns.moc"
