#include "net/multicast/multicast_service.h"
#include "support/discovery_fixture.h"
#include "support/fake_network_address_source.h"
#include "support/log_recorder.h"

#include <QCoroTask>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTest>
#include <QUdpSocket>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

const QString kSent = QStringLiteral("[UDP] Announcement of this device to 224.0.0.192");
const QString kExitSent = QStringLiteral("[UDP] Sending exit announcement to 224.0.0.192");

// An interface entry for this namespace's loopback that passes the interface filter:
// the filter looks at the listed addresses, the join at the real interface.
NetworkInterfaceEntry loopbackEntry()
{
    return {.name = QStringLiteral("lo"),
            .index = QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo")),
            .addresses = {QHostAddress(QStringLiteral("10.9.9.9"))}};
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

QNetworkDatagram datagramFrom(const QString &ip, const QByteArray &data)
{
    QNetworkDatagram datagram(data);
    datagram.setSender(QHostAddress(ip), 41283);
    return datagram;
}

} // namespace

class TstMulticastService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DiscoveryFixture> m_app;
    std::unique_ptr<FakeNetworkAddressSource> m_interfaces;
    std::unique_ptr<MulticastService> m_service;
    std::unique_ptr<LogRecorder> m_warnings;

    MulticastService &service()
    {
        if (!m_service)
            m_service = std::make_unique<MulticastService>(m_app->context(), m_app->hooks(), *m_interfaces,
                                                           m_app->clock());
        return *m_service;
    }

    void send(AnnouncementOptions options) { QCoro::waitFor(service().sendAnnouncement(options)); }

    void startListening()
    {
        m_app->settings.multicastPort = freeUdpPort();
        QCoro::waitFor(service().startMulticastListener());
        QVERIFY(service().isListening());
        m_app->log.clear();
    }

private Q_SLOTS:
    void init()
    {
        m_warnings = std::make_unique<LogRecorder>();
        m_app = std::make_unique<DiscoveryFixture>();
        m_interfaces = std::make_unique<FakeNetworkAddressSource>();
        m_interfaces->interfaces = {loopbackEntry()};
    }

    void cleanup()
    {
        m_service.reset();
        m_warnings.reset();
    }

    void payloadCarriesFingerprintAndPort()
    {
        m_app->settings.port = 50000;
        m_app->serverPort = 41999;
        const QByteArray fp = DiscoveryFixture::kOwnFingerprint.toLatin1();
        QCOMPARE(service().announcementPayload(false), "G10|" + fp + "|41999");
        m_app->serverPort.reset();
        QCOMPARE(service().announcementPayload(false), "G10|" + fp + "|50000");
        QCOMPARE(service().announcementPayload(true), "G10|" + fp + "|exit");
    }

    // Two announcements `gap` apart: is the second sent?
    void announcementsAreSpaced_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("sent");
        QTest::newRow("5 s later") << 5000 << false << false;
        QTest::newRow("5 s later, forced") << 5000 << true << true;
        QTest::newRow("just under 10 s") << 9999 << false << false;
        QTest::newRow("10 s later") << 10000 << false << true;
    }

    void announcementsAreSpaced()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, force);
        QFETCH(bool, sent);
        send({});
        m_app->now += std::chrono::milliseconds(gapMs);
        send({.force = force});
        QCOMPARE(m_app->log.count(kSent), sent ? 2 : 1);
    }

    void exitIsAlwaysSentAndDoesNotCountAsLast()
    {
        m_app->serverPort.reset();
        send({});
        QVERIFY(m_app->log.isEmpty()); // nothing while the server is stopped
        send({.exit = true});
        send({.exit = true});
        QCOMPARE(m_app->log, QStringList({kExitSent, kExitSent}));

        m_app->serverPort = 41283;
        send({});
        send({.exit = true});
        send({});
        QCOMPARE(m_app->log.count(kSent), 1);
        QCOMPARE(m_app->log.count(kExitSent), 3);
    }

    void leavesOutInterfacesThatNeverCarryAnnouncements()
    {
        const QHostAddress lan(QStringLiteral("192.168.1.5"));
        m_interfaces->interfaces = {
            {.name = QStringLiteral("eth0"), .index = 2, .addresses = {lan}},
            {.name = QStringLiteral("awdl0"), .index = 3, .addresses = {lan}},
            {.name = QStringLiteral("AWDL1"), .index = 4, .addresses = {lan}},
            {.name = QStringLiteral("llw0"), .index = 5, .addresses = {lan}},
            {.name = QStringLiteral("LLW1"), .index = 6, .addresses = {lan}},
            {.name = QStringLiteral("lo"), .index = 1, .addresses = {QHostAddress::LocalHost}},
            {.name = QStringLiteral("docker0"), .index = 7, .addresses = {}},
            {.name = QStringLiteral("wlan0"), .index = 8, .addresses = {QHostAddress::LocalHost, lan}},
        };
        QStringList names;
        for (const auto &entry : service().multicastInterfaces())
            names << entry.name;
        QCOMPARE(names, QStringList({"eth0", "wlan0"}));
    }

    void interfaceListIsCachedForFiveSeconds()
    {
        service().multicastInterfaces();
        m_app->now += 4900ms;
        service().multicastInterfaces();
        QCOMPARE(m_interfaces->interfaceCalls, 1);
        m_app->now += 100ms;
        service().multicastInterfaces();
        QCOMPARE(m_interfaces->interfaceCalls, 2);
        service().clearInterfaceCache();
        service().multicastInterfaces();
        QCOMPARE(m_interfaces->interfaceCalls, 3);
    }

    void joinFailuresAreWarnedAndTheSocketStillServes()
    {
        m_interfaces->interfaces = {{.name = QStringLiteral("ghost0"),
                                     .index = 9999,
                                     .addresses = {QHostAddress(QStringLiteral("10.1.1.1"))}}};
        const auto opened = service().openMulticastSocket(m_app->settings.multicastGroup);
        QVERIFY(opened.has_value());
        QVERIFY(opened->joined.isEmpty());
        const QStringList warnings = m_warnings->lines(QStringLiteral("Multicast"));
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings[0].startsWith("Failed to join multicast on ghost0 | "));
        QCOMPARE(warnings[1], QStringLiteral("No network interfaces joined multicast group 224.0.0.192 | "));
    }

    void groupThatIsNotAnAddressFailsTheSend()
    {
        m_app->settings.multicastGroup = QStringLiteral("not-a-group");
        send({.force = true});
        QCOMPARE(m_app->log, QStringList({"[UDP] Announcement of this device to not-a-group",
                                          "[UDP] Not an IP address: not-a-group"}));
        QVERIFY(
            m_warnings->lines(QStringLiteral("Multicast"))[0].startsWith("Failed to join multicast on lo"));
    }

    void listenerUsesTheHttpsPortWithoutAMulticastPort()
    {
        const quint16 port = freeUdpPort();
        m_app->settings.port = port;
        m_app->settings.multicastPort.reset();
        QCoro::waitFor(service().startMulticastListener());
        QCoro::waitFor(service().startMulticastListener());
        QCOMPARE(m_app->log,
                 QStringList({QStringLiteral("[UDP] Starting multicast listener on %1").arg(port),
                              QStringLiteral("[UDP] Restarting multicast listener on %1").arg(port)}));
        QVERIFY(QCoro::waitFor(service().stopMulticastListener()));
        QVERIFY(!QCoro::waitFor(service().stopMulticastListener()));
        QVERIFY(!service().isListening());
    }

    void listenerThatCannotBindStaysStopped()
    {
        QUdpSocket holder; // holds the port without sharing it
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
        m_app->settings.multicastPort = holder.localPort();
        QCoro::waitFor(service().startMulticastListener());
        QVERIFY(!service().isListening());
        QVERIFY(m_app->log.isEmpty());
        QVERIFY(m_warnings->lines(QStringLiteral("Multicast"))[0].startsWith("Failed to bind socket | "));
    }

    void datagramsGoToTheNearbyList_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<bool>("removes");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("verifies"); // the endpoint proves the announced fingerprint
        QTest::addColumn<bool>("admitted"); // the hooks take an announcement from the source

        const QByteArray peer = DiscoveryFixture::kPeerFingerprint.toLatin1();
        const QString fp = DiscoveryFixture::kPeerFingerprint;
        const QStringList heard{"[UDP] Announcement from 10.0.0.7, port 41290"};
        // Presence counts only once the endpoint has proven what it announced.
        QTest::newRow("announcement") << "G10|" + peer + "|41290" << true << false << heard
                                      << QStringList{"verify 10.0.0.7 41290 " + fp} << false << true;
        QTest::newRow("announcement that proves itself")
            << "G10|" + peer + "|41290" << true << false << heard
            << QStringList{"verify 10.0.0.7 41290 " + fp, "presence " + fp} << true << true;
        QTest::newRow("announcement not admitted")
            << "G10|" + peer + "|41290" << true << false << QStringList() << QStringList() << false << false;
        QTest::newRow("exit not admitted")
            << "G10|" + peer + "|exit" << true << true << QStringList() << QStringList() << false << false;
        QTest::newRow("not UTF-8, not admitted") << QByteArray("G10|\xc3\x28|41290") << true << false
                                                 << QStringList() << QStringList() << false << false;
        QTest::newRow("fingerprint too short") << "G10|" + peer.left(39) + "|41290" << true << false
                                               << QStringList() << QStringList() << false << true;
        QTest::newRow("fingerprint not hex") << "G10|" + peer.left(39) + "g|41290" << true << false
                                             << QStringList() << QStringList() << false << true;
        QTest::newRow("fingerprint of 60 KB") << "G10|" + QByteArray(60000, 'a') + "|41290" << true << false
                                              << QStringList() << QStringList() << false << true;
        QTest::newRow("announcement while the server is stopped")
            << "G10|" + peer + "|41290" << false << false << QStringList() << QStringList() << false << true;
        QTest::newRow("own fingerprint") << "G10|" + DiscoveryFixture::kOwnFingerprint.toLatin1() + "|41290"
                                         << true << false << QStringList() << QStringList() << false << true;
        QTest::newRow("two fields") << "G10|" + peer << true << false << QStringList() << QStringList()
                                    << false << true;
        QTest::newRow("other letter")
            << "X10|" + peer + "|41290" << true << false << QStringList() << QStringList() << false << true;
        QTest::newRow("port 0") << "G10|" + peer + "|0" << true << false
                                << QStringList{"[UDP] Announcement from 10.0.0.7 with invalid port 0"}
                                << QStringList() << false << true;
        QTest::newRow("port 70000") << "G10|" + peer + "|70000" << true << false
                                    << QStringList{"[UDP] Announcement from 10.0.0.7 with invalid port 70000"}
                                    << QStringList() << false << true;
        QTest::newRow("port of letters")
            << "G10|" + peer + "|abc" << true << false
            << QStringList{"[UDP] Announcement from 10.0.0.7 with invalid port abc"} << QStringList() << false
            << true;
        QTest::newRow("exit of a listed device")
            << "G10|" + peer + "|exit" << true << true << QStringList{"[UDP] Exit announcement from 10.0.0.7"}
            << QStringList{"remove 10.0.0.7 " + fp} << false << true;
        QTest::newRow("exit that removes nothing")
            << "G10|" + peer + "|exit" << true << false << QStringList()
            << QStringList{"remove 10.0.0.7 " + fp} << false << true;
        QTest::newRow("not UTF-8") << QByteArray("G10|\xc3\x28|41290") << true << false
                                   << QStringList{"[UDP] Announcement is not valid UTF-8"} << QStringList()
                                   << false << true;
    }

    void datagramsGoToTheNearbyList()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, serverRuns);
        QFETCH(bool, removes);
        QFETCH(QStringList, log);
        QFETCH(QStringList, calls);
        QFETCH(bool, verifies);
        QFETCH(bool, admitted);
        startListening();
        m_app->admits = [admitted](const QString &, const QString &) { return admitted; };
        if (verifies)
            m_app->verifier = [](const QString &ip, quint16 port, const std::optional<QString> &fp) {
                return std::optional(Device{.ip = ip, .port = port, .fingerprint = fp.value_or(QString())});
            };
        if (!serverRuns)
            m_app->serverPort.reset();
        m_app->removeResult = removes;
        QCoro::waitFor(service().onMulticastDatagram(datagramFrom(QStringLiteral("10.0.0.7"), datagram)));
        QCOMPARE(m_app->log, log);
        QCOMPARE(m_app->calls, calls);
    }

    void aFailingHookIsLoggedAndTheListenerGoesOn()
    {
        startListening();
        auto hooks = m_app->hooks();
        hooks.markPresence = [](const QString &) { throw std::runtime_error("list is gone"); };
        m_app->verifier = [](const QString &ip, quint16 port, const std::optional<QString> &fp) {
            return std::optional(Device{.ip = ip, .port = port, .fingerprint = fp.value_or(QString())});
        };
        MulticastService failing(m_app->context(), hooks, *m_interfaces, m_app->clock());
        m_app->settings.multicastPort = freeUdpPort();
        QCoro::waitFor(failing.startMulticastListener());
        m_app->log.clear();
        const QByteArray line = "G10|" + DiscoveryFixture::kPeerFingerprint.toLatin1() + "|41290";
        QCoro::waitFor(failing.onMulticastDatagram(datagramFrom(QStringLiteral("10.0.0.7"), line)));
        QCOMPARE(m_app->log.last(), QStringLiteral("[UDP] list is gone"));
        QVERIFY(failing.isListening());
    }

    // The listener's socket path: a datagram sent to the group on loopback reaches the
    // hooks with its source address.
    void listenerHearsTheGroup()
    {
        startListening();
        QUdpSocket peer;
        QVERIFY(peer.bind(QHostAddress::AnyIPv4, 0));
        peer.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
        const QByteArray line = "G10|" + DiscoveryFixture::kPeerFingerprint.toLatin1() + "|41290";
        QVERIFY(peer.writeDatagram(line, QHostAddress(m_app->settings.multicastGroup),
                                   quint16(*m_app->settings.multicastPort)) > 0);
        QTRY_COMPARE(m_app->calls.size(), 1);
        QVERIFY(m_app->calls.first().startsWith("verify 127.0.0.1 41290 "));
        QCOMPARE(m_app->log, QStringList{"[UDP] Announcement from 127.0.0.1, port 41290"});
    }
};

QTEST_GUILESS_MAIN(TstMulticastService)
#include "tst_multicast_service.moc"
