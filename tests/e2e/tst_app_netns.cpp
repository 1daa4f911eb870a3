#include "support/netns_hosts.h"
#include "support/peer_instance.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// A user's whole road, with the application composed as the program composes itself in
// a host of its own: another device asks to pair, the user approves on the pairing
// page, that device at once asks for a capture and gets this screen back into its
// Gallery; then the user quits from the tray menu, and the application ends with exit
// status 0, its exit announced to the network and its settings store intact.

namespace {

const QString kApp = QStringLiteral("10.82.0.1");
const QString kRequester = QStringLiteral("10.82.0.2");
const QString kPort = QStringLiteral("41283");
// Generous: a line that does come comes far sooner.
const QString kListenerFingerprint =
    QStringLiteral("3333333333333333333333333333333333333333333333333333333333333333");
constexpr int kWaitMs = 60000;

} // namespace

class TstAppNetns : public QObject
{
    Q_OBJECT

private:
    NetnsHosts m_hosts{QStringLiteral(GLINTPANE_NETNS_HARNESS)};

private Q_SLOTS:
    void initTestCase() { GLINTPANE_START_NETNS_HOSTS(m_hosts, {"--hosts", "2", "--subnet", "10.82.0"}); }

    void cleanupTestCase() { QVERIFY(m_hosts.stop()); }

    void pairCaptureAndQuit()
    {
        // The other device first, on the port of a first start: peers share it, and
        // announcements go to the port of the one who listens. So it lists the
        // application when that announces itself, and hears it leave.
        NetnsProcess requester(m_hosts, 2, QStringLiteral(GLINTPANE_CAPTURE_PEER),
                               {"--identity", "client", "--port", kPort, "--peer-ip", kApp, "--unpaired"});
        QVERIFY(requester.waitFor("READY " + kPort, kWaitMs));
        QTemporaryDir data;
        NetnsProcess app(m_hosts, 1, QStringLiteral(GLINTPANE_APP_PEER), {"--data", data.path()});
        const QStringList ready = app.takeLine("READY ", kWaitMs).split(u' ');
        QCOMPARE(ready.size(), 4);
        QCOMPARE(ready[1], kPort);
        const QString port = ready[1];
        const QString fingerprint = ready[2];
        QVERIFY(requester.waitFor("LOG [UDP] Announcement from " + kApp + ", port " + kPort, kWaitMs));

        requester.send(QStringLiteral("pair %1 %2 %3").arg(kApp, port, fingerprint));
        QCOMPARE(app.takeLine("PAIRING ", kWaitMs), QStringLiteral("PAIRING Host 2"));
        app.send("approve");
        QVERIFY(app.waitFor("DONE approve"));
        QVERIFY(requester.waitFor("DONE pair", kWaitMs));

        requester.send(QStringLiteral("capture %1 %2 screen - 0").arg(kApp, port));
        const QString gallery = requester.takeLine("GALLERY ", kWaitMs);
        QCOMPARE(gallery.section(u' ', 2, 2), QStringLiteral("1280x800"));
        QVERIFY(!QImage(gallery.section(u' ', 1, 1)).isNull());
        QVERIFY(requester.waitFor("DONE capture", kWaitMs));
        QVERIFY(!requester.heard("ERROR "));
        // The user quits once the capture is sent: the sending side has seen its upload
        // answered, so no upload is still on its way when the application ends.
        QVERIFY(app.waitFor("LOG [TCP] Uploading finished successfully", kWaitMs));

        app.send("quit");
        QCOMPARE(app.waitForExit(kWaitMs), 0);
        QVERIFY(app.heard("DONE quit"));
        QVERIFY(app.heard("EXIT 0"));
        QVERIFY(app.heard("LOG [UDP] Sending exit announcement to "));
        QVERIFY(requester.waitFor("LOG [UDP] Exit announcement from " + kApp, kWaitMs));

        const QJsonArray devices = storedSettings(data.path()).value("devices").toArray();
        QCOMPARE(devices.size(), 1);
        QVERIFY(devices[0].toString().contains(QStringLiteral("\"alias\":\"Host 2\"")));
    }
};

QTEST_MAIN(TstAppNetns)
#include "tst_app_netns.moc"
