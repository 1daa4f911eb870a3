#include <QTest>

#include "core/logging/network_log_notifier.h"
#include "core/state/container.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"
#include "net/nearby/peer_probes.h"
#include "net/nearby/targeted_discovery_service.h"
#include "support/await_task.h"
#include "support/loopback_https_server.h"
#include "support/server_test_fixture.h"
#include "support/silent_listener.h"
#include "support/test_identity.h"

#include <QJsonDocument>

using namespace Glintpane;

// The "info" and "hello" probes over real TLS: this device is the fixture's container
// (server identity), the peer a loopback server that shows the client identity.

namespace {

const QString kLocal = QStringLiteral("127.0.0.1");

QByteArray describe(const QString &fingerprint, std::optional<int> port, std::optional<QString> type)
{
    QJsonObject json{{"alias", "Peer"}, {"fingerprint", fingerprint}, {"version", "G10"}};
    if (port)
        json.insert("port", *port);
    if (type)
        json.insert("deviceType", *type);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QStringList networkLog(Container &container)
{
    QStringList lines;
    for (const LogEntry &entry : container.read(networkLogProvider))
        lines.append(entry.log);
    return lines;
}

TlsIdentity peerIdentity()
{
    return TlsIdentity{.privateKey = TestIdentity::client().key,
                       .certificate = TestIdentity::client().certificate};
}

} // namespace

class TstPeerProbes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchDeviceJudgesTheReply_data()
    {
        const QString peer = TestIdentity::client().fingerprint;
        const QString other = QStringLiteral("ffffffffffffffffffffffffffffffffffffffff");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("port"); // of the device, 0: the asked port
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("logged"); // the start of the one line logged, "" for none

        QTest::newRow("full reply") << 200 << describe(peer, 41999, "linux") << std::optional<QString>()
                                    << true << 41999 << "linux"
                                    << "";
        QTest::newRow("no port, no type")
            << 200 << describe(peer, {}, {}) << std::optional<QString>() << true << 0 << "unknown"
            << "";
        QTest::newRow("expected in upper case")
            << 200 << describe(peer, {}, "linux") << std::optional<QString>(peer.toUpper()) << true << 0
            << "linux"
            << "";
        QTest::newRow("claims another than expected")
            << 200 << describe(other, {}, {}) << std::optional<QString>(peer) << false << 0 << ""
            << "[TCP] Device fingerprint mismatch from 127.0.0.1: expected " + peer + ", got " + other;
        QTest::newRow("claims another than its certificate")
            << 200 << describe(other, {}, {}) << std::optional<QString>() << false << 0 << ""
            << "[TCP] Certificate fingerprint mismatch from 127.0.0.1";
        QTest::newRow("certificate is not the pinned one")
            << 200 << describe(peer, {}, {}) << std::optional<QString>(other) << false << 0 << ""
            << "";
        QTest::newRow("refused") << 412 << QByteArray(R"({"message":"Self-discovered"})")
                                 << std::optional<QString>() << false << 0 << ""
                                 << "";
        QTest::newRow("not a description")
            << 200 << QByteArray("[1,2]") << std::optional<QString>() << false << 0 << ""
            << "";
    }

    void fetchDeviceJudgesTheReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, expected);
        QFETCH(bool, found);
        QFETCH(int, port);
        QFETCH(QString, type);
        QFETCH(QString, logged);

        ServerTestFixture fixture;
        fixture.create();
        LoopbackHttpsServer peer(peerIdentity());
        peer.setReply(status, body);

        const std::optional<Device> device =
            awaitTask(fetchDevice(fixture.container(), kLocal, peer.port(), false, expected));
        QCOMPARE(device.has_value(), found);
        if (found) {
            QCOMPARE(device->ip, kLocal);
            QCOMPARE(device->port, port ? port : peer.port());
            QCOMPARE(device->fingerprint, TestIdentity::client().fingerprint); // the reply's letter case
            QCOMPARE(enumName(device->deviceType), type);
        }
        const QStringList log = networkLog(fixture.container());
        if (logged.isEmpty()) {
            QVERIFY2(log.isEmpty(), qPrintable(log.join('\n')));
        } else {
            QCOMPARE(log.size(), 1);
            QVERIFY2(log.first().startsWith(logged), qPrintable(log.first()));
        }
    }

    void fetchDeviceSendsOwnFingerprintAndAnnounce()
    {
        ServerTestFixture fixture;
        fixture.create();
        LoopbackHttpsServer peer(peerIdentity());
        peer.setReply(200, describe(TestIdentity::client().fingerprint, {}, {}));

        QVERIFY(awaitTask(fetchDevice(fixture.container(), kLocal, peer.port(), false)));
        QVERIFY(awaitTask(fetchDevice(fixture.container(), kLocal, peer.port(), true)));
        QCOMPARE(peer.requests().size(), 2);
        const QByteArray own = TestIdentity::server().fingerprint.toLatin1();
        QCOMPARE(peer.requests()[0].method, "GET");
        QCOMPARE(peer.requests()[0].target, "/korvel/remote/info?deviceId=" + own);
        QCOMPARE(peer.requests()[1].target, "/korvel/remote/info?deviceId=" + own + "&announce=true");
    }

    void probeOfOwnServerIsSilentlyNothing()
    {
        ServerTestFixture fixture;
        fixture.create();
        const quint16 port = fixture.start();
        QVERIFY(port);
        QVERIFY(!awaitTask(fetchDevice(fixture.container(), kLocal, port, false)));
        QVERIFY(networkLog(fixture.container()).filter("[TCP]").isEmpty());
    }

    void helloCarriesOwnDescriptionAndLogsFailures()
    {
        ServerTestFixture fixture;
        fixture.create();
        const quint16 ownPort = fixture.start(QStringLiteral("Desk"));
        LoopbackHttpsServer peer(peerIdentity());
        peer.setReply(200, describe(TestIdentity::client().fingerprint, {}, {}));

        const auto service = fixture.container().read(peerProbeProvider);
        QVERIFY(awaitTask(service->sendHello(TestIdentity::client().fingerprint, kLocal, peer.port())));
        QCOMPARE(peer.requests().size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(peer.requests()[0].body).object();
        QCOMPARE(peer.requests()[0].target, "/korvel/remote/hello");
        QCOMPARE(sent["alias"].toString(), "Desk");
        QCOMPARE(sent["port"].toInt(), ownPort);
        QCOMPARE(sent["fingerprint"].toString(), TestIdentity::server().fingerprint);
        QCOMPARE(sent["version"].toString(), "G10");
        QCOMPARE(sent["monitorCount"].toInt(), 2);

        peer.setReply(429, R"({"message":"Too many requests"})");
        QVERIFY(!awaitTask(service->sendHello(std::nullopt, kLocal, peer.port())));
        QCOMPARE(networkLog(fixture.container()).filter("HELLO"),
                 QStringList({"[TCP] Sending /HELLO to 127.0.0.1", "[TCP] Sending /HELLO to 127.0.0.1",
                              "[TCP] Failed /HELLO to 127.0.0.1: [429] Too many requests"}));
    }

    // A hello still on its way when the application ends fails quietly later: it holds
    // the probe, not what went with the container.
    void helloOutlivingTheContainerEndsQuietly()
    {
        ServerTestFixture fixture;
        fixture.create();
        SilentListener silent;
        const std::shared_ptr<PeerProbe> service = fixture.container().read(peerProbeProvider);
        QCoro::Task<std::optional<Device>> hello =
            service->sendHello(std::nullopt, kLocal, silent.serverPort());
        fixture.destroyContainer();
        QVERIFY(!awaitTask(std::move(hello)));
    }

    void probeMovesTheSavedDeviceBeforeItReturns()
    {
        ServerTestFixture fixture;
        FavoriteDevice saved;
        saved.id = QStringLiteral("1");
        saved.fingerprint = TestIdentity::client().fingerprint;
        saved.ip = QStringLiteral("10.1.2.3");
        saved.port = 1;
        saved.alias = QStringLiteral("Old name");
        fixture.create({saved});
        LoopbackHttpsServer peer(peerIdentity());
        peer.setReply(200, describe(TestIdentity::client().fingerprint, {}, {}));

        NearbyDevicesNotifier &nearby = fixture.container().notifier(nearbyDevicesProvider);
        const std::optional<Device> device =
            awaitTask(nearby.probeAddress(kLocal, peer.port(), TestIdentity::client().fingerprint));
        QVERIFY(device);
        const FavoriteDevice moved = fixture.container().read(favoritesProvider).first();
        QCOMPARE(moved.ip, kLocal);
        QCOMPARE(moved.port, peer.port());
        QCOMPARE(moved.alias, "Peer");
        QVERIFY(nearby.state().devices.isEmpty()); // the callers list what a probe finds
    }
};

QTEST_GUILESS_MAIN(TstPeerProbes)
#include "tst_peer_probes.moc"
