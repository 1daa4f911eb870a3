#include "e2e/capture_peer_screen.h"
#include "support/netns_hosts.h"

#include <QTest>

// The whole road of a capture whose captured side runs in a Wayland session: two whole
// instances in hosts of their own, paired; the captured one under a headless Sway of its
// own with the desktop portal, its two outputs showing known pictures. A monitor's PNG
// that lands in the requester's Gallery must be that output's picture, pixel for pixel;
// a window, which the portal cannot give, must reach the requester as a failure.

namespace {

const QString kRequester = QStringLiteral("10.82.0.1");
const QString kCaptured = QStringLiteral("10.82.0.2");
constexpr int kPort = 41321;
// Generous: a line that does come comes far sooner.
constexpr int kWaitMs = 60000;

} // namespace

class TstCaptureWaylandNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};
    std::unique_ptr<NetnsProcess> m_requester;
    std::unique_ptr<NetnsProcess> m_captured;

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.82.0"});
        const QStringList common{"--port", QString::number(kPort)};
        m_requester = std::make_unique<NetnsProcess>(
            m_hosts, 1, QStringLiteral(GLINTPANE_CAPTURE_PEER),
            QStringList{"--identity", "client", "--peer-ip", kCaptured} + common);
        m_captured = std::make_unique<NetnsProcess>(
            m_hosts, 2, QStringLiteral(GLINTPANE_CAPTURE_PEER),
            QStringList{"--identity", "server", "--peer-ip", kRequester, "--wayland"} + common);
        QVERIFY(m_requester->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
        QVERIFY(m_captured->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
    }

    void cleanupTestCase()
    {
        m_requester.reset();
        m_captured.reset();
        QVERIFY(m_hosts.stop());
    }

    void theRequesterGetsTheOutputsPicture_data()
    {
        QTest::addColumn<int>("monitor");
        QTest::newRow("monitor 0") << 0;
        QTest::newRow("monitor 1") << 1;
    }

    void theRequesterGetsTheOutputsPicture()
    {
        QFETCH(int, monitor);
        m_requester->send(QStringLiteral("capture %1 %2 screen %3 0").arg(kCaptured).arg(kPort).arg(monitor));
        const QString line = m_requester->takeLine("GALLERY ", kWaitMs);
        QVERIFY2(!line.isEmpty(), "no image reached the Gallery");
        const QImage image = QImage(line.section(u' ', 1, 1)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image, CapturePeerScreen::background(monitor).convertToFormat(QImage::Format_RGB32));
    }

    void aWindowReachesTheRequesterAsAFailure()
    {
        m_requester->send(QStringLiteral("capture %1 %2 window - 0").arg(kCaptured).arg(kPort));
        QCOMPARE(m_requester->takeLine("ERROR ", kWaitMs),
                 QStringLiteral("ERROR Peer %1: Screen capture failed").arg(kCaptured));
        QVERIFY(m_requester->heard("LOG [TCP] Received /NOTIFY:-1 from " + kCaptured));
        QVERIFY(!m_requester->heard("GALLERY "));
    }
};

QTEST_GUILESS_MAIN(TstCaptureWaylandNetns)
#include "tst_capture_wayland_netns.moc"
