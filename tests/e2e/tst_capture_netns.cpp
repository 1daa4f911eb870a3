#include "e2e/capture_peer_screen.h"
#include "support/image_difference.h"
#include "support/netns_hosts.h"

#include <QFile>
#include <QTest>

// Two whole instances in hosts of their own (network namespaces on a private switch),
// each with its own two-monitor display, paired with each other: the requester asks the
// other side for a capture and the PNG that lands in its Gallery must be the captured
// monitor or window, pixel for pixel (with the pointer, different only under it); a
// capture that fails on the other side must reach the requester as a failure.

namespace {

const QString kRequester = QStringLiteral("10.81.0.1");
const QString kCaptured = QStringLiteral("10.81.0.2");
constexpr int kPort = 41320;
// Generous: a line that does come comes far sooner.
constexpr int kWaitMs = 60000;

QImage readPng(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TstCaptureNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};
    std::unique_ptr<NetnsProcess> m_requester;
    std::unique_ptr<NetnsProcess> m_captured;

    std::unique_ptr<NetnsProcess> instance(int host, const QString &identity, const QString &peerIp)
    {
        return std::make_unique<NetnsProcess>(
            m_hosts, host, QStringLiteral(GLINTPANE_CAPTURE_PEER),
            QStringList{"--identity", identity, "--port", QString::number(kPort), "--peer-ip", peerIp});
    }

    // Asks the captured side for a capture; the image that reaches the Gallery (null when
    // none came).
    QImage captureFromOtherSide(const QString &mode, const QString &monitor, bool cursor)
    {
        m_requester->send(QStringLiteral("capture %1 %2 %3 %4 %5")
                              .arg(kCaptured)
                              .arg(kPort)
                              .arg(mode, monitor)
                              .arg(cursor ? 1 : 0));
        const QString line = m_requester->takeLine("GALLERY ", kWaitMs);
        if (line.isEmpty())
            return {};
        const QImage image = readPng(line.section(u' ', 1, 1));
        const QString size = QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
        return line.section(u' ', 2, 2) == size ? image : QImage();
    }

private Q_SLOTS:
    void initTestCase()
    {
        GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.81.0"});
        m_requester = instance(1, "client", kCaptured);
        m_captured = instance(2, "server", kRequester);
        QVERIFY(m_requester->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
        QVERIFY(m_captured->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));
    }

    void cleanupTestCase()
    {
        m_requester.reset();
        m_captured.reset();
        QVERIFY(m_hosts.stop());
    }

    void theRequesterGetsTheCapturedPicture_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("monitor");
        QTest::addColumn<bool>("cursor");
        QTest::addColumn<QImage>("expected");
        // Where the pointer is, on the X screen and in the captured image.
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("pointerInImage");

        const QRect window = CapturePeerScreen::activeWindow;
        const QPoint onLeft(1000, 700);
        const QPoint onRight = TestMonitorsX11::right.topLeft() + QPoint(600, 400);
        const QPoint inWindow = window.topLeft() + QPoint(200, 150);
        for (const bool cursor : {false, true}) {
            const char *with = cursor ? ", with the pointer" : "";
            QTest::addRow("screen 0%s", with)
                << "screen"
                << "0" << cursor << CapturePeerScreen::monitor(0) << onLeft << onLeft;
            QTest::addRow("screen 1%s", with) << "screen"
                                              << "1" << cursor << CapturePeerScreen::monitor(1) << onRight
                                              << onRight - TestMonitorsX11::right.topLeft();
            QTest::addRow("active window%s", with)
                << "window"
                << "-" << cursor << CapturePeerScreen::window() << inWindow << inWindow - window.topLeft();
        }
    }

    void theRequesterGetsTheCapturedPicture()
    {
        QFETCH(QString, mode);
        QFETCH(QString, monitor);
        QFETCH(bool, cursor);
        QFETCH(QImage, expected);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, pointerInImage);

        m_captured->send(QStringLiteral("pointer %1 %2").arg(pointer.x()).arg(pointer.y()));
        QVERIFY(!m_captured->takeLine("DONE pointer", kWaitMs).isEmpty());
        const QImage image = captureFromOtherSide(mode, monitor, cursor);
        QVERIFY2(!image.isNull(), "no image of the expected size reached the Gallery");
        QCOMPARE(image.size(), expected.size());
        const QRect changed = differingArea(expected, image);
        if (!cursor) {
            QCOMPARE(changed, QRect());
        } else {
            QVERIFY2(!changed.isEmpty(), "the pointer is missing");
            const QRect underPointer(pointerInImage - QPoint(64, 64), QSize(128, 128));
            QVERIFY2(underPointer.contains(changed), "the image differs outside the pointer");
        }
    }

    // A capture that the other side keeps is, byte for byte, the file that arrived here.
    void aKeptCaptureIsTheFileThatArrived()
    {
        m_captured->send("keep 1");
        QVERIFY(!m_captured->takeLine("DONE keep", kWaitMs).isEmpty());
        m_requester->send(QStringLiteral("capture %1 %2 screen 1 0").arg(kCaptured).arg(kPort));
        const QString arrived = m_requester->takeLine("GALLERY ", kWaitMs).section(u' ', 1, 1);
        const QString kept = m_captured->takeLine("GALLERY ", kWaitMs).section(u' ', 1, 1);
        m_captured->send("keep 0");
        QVERIFY(!m_captured->takeLine("DONE keep", kWaitMs).isEmpty());

        QFile arrivedFile(arrived), keptFile(kept);
        QVERIFY(arrivedFile.open(QIODevice::ReadOnly) && keptFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = arrivedFile.readAll();
        QVERIFY(bytes == keptFile.readAll());
        QCOMPARE(readPng(arrived), CapturePeerScreen::monitor(1));
    }

    // A monitor that the other side's user defines while it runs is offered at once: a
    // third one over the lower right quarter of R is monitor 2.
    void aMonitorDefinedThereAtRunTimeIsCaptured()
    {
        m_captured->send("add-monitor B 640 360 2560 360");
        QVERIFY(!m_captured->takeLine("DONE add-monitor", kWaitMs).isEmpty());
        QCOMPARE(captureFromOtherSide("screen", "2", false),
                 CapturePeerScreen::monitor(1).copy(640, 360, 640, 360));
    }

    void aCaptureThatFailsThereIsShownHereAsAFailure()
    {
        m_captured->send("fail-next");
        QVERIFY(!m_captured->takeLine("DONE fail-next", kWaitMs).isEmpty());
        m_requester->send(QStringLiteral("capture %1 %2 screen 0 0").arg(kCaptured).arg(kPort));
        QCOMPARE(m_requester->takeLine("ERROR ", kWaitMs),
                 QStringLiteral("ERROR Peer %1: Screen capture failed").arg(kCaptured));
        QVERIFY(m_requester->heard("LOG [TCP] Received /NOTIFY:-1 from " + kCaptured));
        QVERIFY(!m_requester->heard("GALLERY "));

        // Only that one capture failed.
        QCOMPARE(captureFromOtherSide("screen", "1", false), CapturePeerScreen::monitor(1));
    }

    // The requester is killed right after a capture failed on the other side and starts
    // again on the same port: the connections the other side opened or kept towards the
    // old process (the failed capture's upload connection, its "notify" connection) are
    // dead, and the next capture, asked at once, must not ride on them.
    void aCaptureRightAfterAFailedOneReachesARestartedRequester()
    {
        m_captured->send("fail-next");
        QVERIFY(!m_captured->takeLine("DONE fail-next", kWaitMs).isEmpty());
        m_requester->send(QStringLiteral("capture %1 %2 screen 0 0").arg(kCaptured).arg(kPort));
        QVERIFY(!m_requester->takeLine("ERROR ", kWaitMs).isEmpty());

        m_requester->send("die");
        m_requester->waitForExit(kWaitMs);
        m_requester = instance(1, "client", kCaptured);
        QVERIFY(m_requester->waitFor(QStringLiteral("READY %1").arg(kPort), kWaitMs));

        // A dead connection holds a call until its time to wait for the reply is up (the
        // upload's 120 s, minutes for the "pre-upload"); a fresh one takes under a second.
        QCOMPARE(captureFromOtherSide("screen", "1", false), CapturePeerScreen::monitor(1));
    }
};

QTEST_GUILESS_MAIN(TstCaptureNetns)
#include "tst_capture_netns.moc"
