#include "net/discovery/completion_latch.h"
#include "net/dnssd/mdns_service.h"
#include "support/discovery_fixture.h"
#include "support/fake_dns_sd_platform.h"
#include "support/log_recorder.h"

#include <QTest>

using namespace Glintpane;

using TxtMap = QMap<QString, QString>;

namespace {

const QString kPeerFp = DiscoveryFixture::kPeerFingerprint;

DnsSdServiceInfo peerService(const QString &name = QStringLiteral("Peer"),
                             const QString &fp = DiscoveryFixture::kPeerFingerprint)
{
    DnsSdServiceInfo service{.name = name, .type = QStringLiteral("_korvel-glintpan._tcp"), .port = 41290};
    service.txt = {{"v", "G10"}, {"fp", fp}, {"ip4", "10.0.0.7"}};
    return service;
}

Device deviceAt(const QString &ip, const QString &fp = DiscoveryFixture::kPeerFingerprint)
{
    return Device{.ip = ip, .port = 41290, .fingerprint = fp, .alias = QStringLiteral("Peer")};
}

} // namespace

class TstMdnsService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LogRecorder> m_warnings;
    std::unique_ptr<DiscoveryFixture> m_app;
    std::shared_ptr<FakeDnsSdPlatform::State> m_dnsSd;
    std::unique_ptr<MdnsService> m_service;

    MdnsService &service() { return *m_service; }
    QStringList warnings() const { return m_warnings->lines(QStringLiteral("Mdns")); }

    void browse()
    {
        QCoro::waitFor(service().startBrowsing());
        QVERIFY(service().isBrowsing());
        m_app->log.clear();
    }

    void deliver(DnsSdEvent::Kind kind, const DnsSdServiceInfo &service)
    {
        QVERIFY(m_dnsSd->discoveryEvents);
        m_dnsSd->discoveryEvents({.kind = kind, .service = service});
    }

private Q_SLOTS:
    void init()
    {
        m_warnings = std::make_unique<LogRecorder>();
        m_app = std::make_unique<DiscoveryFixture>();
        m_app->localIps = {QStringLiteral("10.0.0.2")};
        m_dnsSd = std::make_shared<FakeDnsSdPlatform::State>();
        m_service = std::make_unique<MdnsService>(std::make_unique<FakeDnsSdPlatform>(m_dnsSd),
                                                  m_app->context(), m_app->hooks());
    }

    void cleanup()
    {
        m_service.reset();
        QCOMPARE(m_dnsSd->liveAdvertisements, 0);
        QCOMPARE(m_dnsSd->liveDiscoveries, 0);
        m_warnings.reset();
    }

    void advertisesAndStops()
    {
        m_app->settings.deviceName = QStringLiteral("  Desk ");
        QCoro::waitFor(service().startAdvertising(41283));
        QCoro::waitFor(service().startAdvertising(41999)); // already advertising: nothing
        QCOMPARE(m_dnsSd->advertiseCalls, 1);
        const DnsSdServiceInfo advertised = m_dnsSd->advertised.value(0);
        QCOMPARE(advertised.name, QStringLiteral("  Desk "));
        QCOMPARE(advertised.port, 41283);
        QCOMPARE(advertised.txt.value("fp"), DiscoveryFixture::kOwnFingerprint);
        QCOMPARE(advertised.txt.value("ip4"), QStringLiteral("10.0.0.2"));

        m_dnsSd->advertisementEvents({.kind = DnsSdEvent::Kind::nameExists, .service = advertised});
        QCoro::waitFor(service().stopAdvertising());
        QCoro::waitFor(service().stopAdvertising());
        QCOMPARE(m_app->log,
                 QStringList({"[mDNS] Advertising \"  Desk \" on _korvel-glintpan._tcp port 41283",
                              "[mDNS] Advertise name already exists:   Desk ",
                              "[mDNS] Stopped advertising \"  Desk \""}));
        QCOMPARE(m_dnsSd->liveAdvertisements, 0);
    }

    void failedStartIsLoggedAndTriedAgainLater()
    {
        m_dnsSd->advertiseError = QStringLiteral("Daemon not running");
        m_dnsSd->browseError = QStringLiteral("Daemon not running");
        QCoro::waitFor(service().startAdvertising(41283));
        QCoro::waitFor(service().startBrowsing());
        QVERIFY(!service().isAdvertising());
        QVERIFY(!service().isBrowsing());
        QCOMPARE(warnings(), QStringList({"Failed to advertise mDNS service | Daemon not running",
                                          "Failed to start mDNS browse | Daemon not running"}));
        QCOMPARE(m_app->log, QStringList({"[mDNS] Advertise failed: Daemon not running",
                                          "[mDNS] Browse failed: Daemon not running"}));

        m_dnsSd->advertiseError.reset();
        m_dnsSd->browseError.reset();
        QCoro::waitFor(service().startAdvertising(41283));
        QCoro::waitFor(service().startBrowsing());
        QVERIFY(service().isAdvertising());
        QVERIFY(service().isBrowsing());
    }

    void advertisementDroppedByTheDaemonIsForgotten()
    {
        QCoro::waitFor(service().startAdvertising(41283));
        m_dnsSd->advertisementEvents(
            {.kind = DnsSdEvent::Kind::failed, .error = QStringLiteral("Disconnected")});
        QTRY_VERIFY(!service().isAdvertising());
        QCOMPARE(warnings(), QStringList{"Failed to advertise mDNS service | Disconnected"});
        QCoro::waitFor(service().startAdvertising(41283));
        QCOMPARE(m_dnsSd->advertiseCalls, 2);
    }

    void changedAddressesAreAdvertisedAgain()
    {
        QCoro::waitFor(service().advertiseAddressesAgain()); // not advertising: nothing
        QCOMPARE(m_dnsSd->advertiseCalls, 0);
        QCoro::waitFor(service().startAdvertising(41283));
        QCoro::waitFor(service().advertiseAddressesAgain()); // same addresses: nothing
        QCOMPARE(m_dnsSd->advertiseCalls, 1);

        m_app->localIps = {QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.2")};
        QCoro::waitFor(service().advertiseAddressesAgain());
        QCOMPARE(m_dnsSd->advertiseCalls, 2);
        QCOMPARE(m_dnsSd->advertised.value(1).port, 41283);
        QCOMPARE(m_dnsSd->advertised.value(1).txt.value("ip4"), QStringLiteral("10.0.0.9,10.0.0.2"));
        QCOMPARE(m_dnsSd->liveAdvertisements, 1);

        // A stop while the new advertisement starts waits for it and ends it.
        m_app->localIps = {QStringLiteral("10.0.0.5")};
        m_dnsSd->startGate = std::make_shared<CompletionLatch>();
        auto again = service().advertiseAddressesAgain();
        auto stop = service().stopAdvertising();
        m_dnsSd->startGate->finish();
        QCoro::waitFor(std::move(again));
        QCoro::waitFor(std::move(stop));
        QCOMPARE(m_dnsSd->advertiseCalls, 3);
        QVERIFY(!service().isAdvertising());
        QCOMPARE(m_dnsSd->liveAdvertisements, 0);
    }

    void startsAreSingleFlight()
    {
        m_dnsSd->startGate = std::make_shared<CompletionLatch>();
        auto first = service().startAdvertising(41283);
        auto second = service().startAdvertising(41283);
        auto stop = service().stopAdvertising(); // waits for the start, then stops
        auto browseFirst = service().startBrowsing();
        auto browseSecond = service().startBrowsing();
        QCOMPARE(m_dnsSd->advertiseCalls, 1);
        QCOMPARE(m_dnsSd->browseCalls, 1);
        m_dnsSd->startGate->finish();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCoro::waitFor(std::move(stop));
        QCoro::waitFor(std::move(browseFirst));
        QCoro::waitFor(std::move(browseSecond));
        QVERIFY(!service().isAdvertising());
        QVERIFY(service().isBrowsing());
        QCOMPARE(m_app->log.count("[mDNS] Browsing _korvel-glintpan._tcp"), 1);
    }

    void browseGenerationCountsStartsAndStops()
    {
        QCOMPARE(service().browseGeneration(), 0);
        browse();
        QCoro::waitFor(service().stopBrowsing());
        QCoro::waitFor(service().stopBrowsing());
        QCOMPARE(service().browseGeneration(), 3);
        QCOMPARE(m_app->log, QStringList{"[mDNS] Stopped browsing _korvel-glintpan._tcp"});
    }

    void foundServicesAreResolved()
    {
        browse();
        deliver(DnsSdEvent::Kind::found, peerService());
        QCOMPARE(m_dnsSd->resolved, QStringList{"Peer"});
        m_dnsSd->resolveError = QStringLiteral("Bad state");
        deliver(DnsSdEvent::Kind::found, peerService(QStringLiteral("Other")));
        deliver(DnsSdEvent::Kind::resolveFailed, peerService(QStringLiteral("Third")));
        QCOMPARE(warnings(), QStringList{"Failed to resolve mDNS service Other | Bad state"});
        QCOMPARE(m_app->log, QStringList({"[mDNS] Resolve failed for Other: Bad state",
                                          "[mDNS] Resolve failed for Third"}));
    }

    void resolvedServicesAreFiltered_data()
    {
        QTest::addColumn<TxtMap>("txt");
        QTest::addColumn<QStringList>("calls");
        const QString fp = kPeerFp;
        QTest::newRow("peer") << TxtMap{{"v", "G10"}, {"fp", fp}, {"ip4", "10.0.0.7"}}
                              << QStringList{"verify 10.0.0.7 41290 " + fp};
        QTest::newRow("ourselves") << TxtMap{{"v", "G10"},
                                             {"fp", DiscoveryFixture::kOwnFingerprint},
                                             {"ip4", "10.0.0.7"}}
                                   << QStringList();
        QTest::newRow("another protocol")
            << TxtMap{{"v", "H1"}, {"fp", fp}, {"ip4", "10.0.0.7"}} << QStringList();
        QTest::newRow("no version") << TxtMap{{"fp", fp}, {"ip4", "10.0.0.7"}}
                                    << QStringList{"verify 10.0.0.7 41290 " + fp};
        QTest::newRow("empty version") << TxtMap{{"v", ""}, {"fp", fp}, {"ip4", "10.0.0.7"}}
                                       << QStringList{"verify 10.0.0.7 41290 " + fp};
        QTest::newRow("no fingerprint")
            << TxtMap{{"v", "G10"}, {"ip4", "10.0.0.7"}} << QStringList{"verify 10.0.0.7 41290 -"};
        QTest::newRow("no address") << TxtMap{{"v", "G10"}, {"fp", fp}} << QStringList();
        QTest::newRow("fingerprint not 40 hex digits")
            << TxtMap{{"v", "G10"}, {"fp", fp.left(39) + "z"}, {"ip4", "10.0.0.7"}} << QStringList();
        QTest::newRow("fingerprint of 200 characters")
            << TxtMap{{"v", "G10"}, {"fp", QString(200, u'a')}, {"ip4", "10.0.0.7"}} << QStringList();
    }

    void resolvedServicesAreFiltered()
    {
        QFETCH(TxtMap, txt);
        QFETCH(QStringList, calls);
        browse();
        DnsSdServiceInfo service = peerService();
        service.txt = txt;
        deliver(DnsSdEvent::Kind::resolved, service);
        QCOMPARE(m_app->calls, calls);
    }

    void verifiedServiceIsRememberedAndItsLossReported()
    {
        browse();
        m_app->verifier = [](const QString &ip, quint16, const std::optional<QString> &) {
            return std::optional(deviceAt(ip));
        };
        deliver(DnsSdEvent::Kind::lost, peerService()); // never verified: nothing
        deliver(DnsSdEvent::Kind::resolved, peerService());
        QCOMPARE(service().mdnsEndpoints().value("Peer"), (MdnsEndpoint{"10.0.0.7", 41290, kPeerFp}));
        deliver(DnsSdEvent::Kind::lost, peerService());
        QVERIFY(service().mdnsEndpoints().isEmpty());
        QCOMPARE(m_app->log,
                 QStringList({"[mDNS] Verified Peer at 10.0.0.7:41290", "[mDNS] Lost Peer at 10.0.0.7"}));
        QCOMPARE(m_app->calls, QStringList({"verify 10.0.0.7 41290 " + kPeerFp, "presence " + kPeerFp,
                                            "lost " + kPeerFp + " 10.0.0.7 41290"}));
    }

    void listedDeviceAtACandidateIsTakenWithoutVerification()
    {
        browse();
        m_app->listed = {deviceAt(QStringLiteral("10.0.0.7"), kPeerFp.toUpper())};
        DnsSdServiceInfo service = peerService();
        service.txt["ip4"] = QStringLiteral("192.168.1.20,10.0.0.7");
        deliver(DnsSdEvent::Kind::resolved, service);
        QCOMPARE(m_app->calls, QStringList{"presence " + kPeerFp});
        QCOMPARE(m_app->log, QStringList{"[mDNS] Using known endpoint Peer at 10.0.0.7:41290"});
    }

    void candidatesAreTriedInRankUntilOneAnswers()
    {
        browse();
        m_app->localIps = {QStringLiteral("192.168.1.5")};
        DnsSdServiceInfo service = peerService();
        service.txt["ip4"] = QStringLiteral("10.0.0.7,172.16.0.3,192.168.1.20");
        deliver(DnsSdEvent::Kind::resolved, service);
        QCOMPARE(m_app->calls,
                 QStringList({"verify 192.168.1.20 41290 " + kPeerFp, "verify 10.0.0.7 41290 " + kPeerFp,
                              "verify 172.16.0.3 41290 " + kPeerFp}));
        QCOMPARE(
            m_app->log,
            QStringList{"[mDNS] Could not verify any endpoint for Peer in 192.168.1.20,10.0.0.7,172.16.0.3"});

        // A peer that another path listed meanwhile ends the search as a known endpoint.
        m_app->calls.clear();
        m_app->log.clear();
        m_app->verifier = [this](const QString &, quint16, const std::optional<QString> &) {
            m_app->listed = {deviceAt(QStringLiteral("10.0.0.7"))};
            return std::optional<Device>();
        };
        deliver(DnsSdEvent::Kind::resolved, service);
        QCOMPARE(m_app->calls, QStringList({"verify 192.168.1.20 41290 " + kPeerFp, "presence " + kPeerFp}));
        QCOMPARE(m_app->log, QStringList{"[mDNS] Using known endpoint Peer at 10.0.0.7:41290"});
    }

    // A TXT entry may name any address: only admitted ones are called, four at most,
    // each charged to the host the service was resolved to.
    void candidatesAreBounded()
    {
        browse();
        QStringList senders;
        m_app->admits = [&senders](const QString &sender, const QString &ip) {
            senders.append(sender);
            return ip != QLatin1String("10.0.0.3");
        };
        DnsSdServiceInfo service = peerService();
        service.txt["ip4"] = QStringLiteral("8.8.8.8,10.0.0.1,10.0.0.3,10.0.0.4,10.0.0.5,10.0.0.6");
        service.hostAddresses = {QStringLiteral("10.0.0.9")};
        service.senderAddress = QStringLiteral("10.0.0.9");
        deliver(DnsSdEvent::Kind::resolved, service);
        QCOMPARE(m_app->calls,
                 QStringList({"verify 10.0.0.1 41290 " + kPeerFp, "verify 10.0.0.4 41290 " + kPeerFp,
                              "verify 10.0.0.5 41290 " + kPeerFp, "verify 10.0.0.6 41290 " + kPeerFp}));
        QCOMPARE(senders, QStringList(5, QStringLiteral("10.0.0.9")));
    }

    void oneVerificationPerPeer()
    {
        browse();
        m_app->verificationGate = std::make_shared<CompletionLatch>();
        deliver(DnsSdEvent::Kind::resolved, peerService(QStringLiteral("Peer")));
        deliver(DnsSdEvent::Kind::resolved, peerService(QStringLiteral("Peer (2)"), kPeerFp.toUpper()));
        QCOMPARE(m_app->calls.size(), 1);
        m_app->verificationGate->finish();
        QTRY_COMPARE(m_app->log.size(), 1);
        QCOMPARE(m_app->calls.size(), 1);
        // Done: the next report of the peer is verified again.
        deliver(DnsSdEvent::Kind::resolved, peerService(QStringLiteral("Peer")));
        QCOMPARE(m_app->calls.size(), 2);
    }

    void answersOfARestartedBrowseAreDropped()
    {
        browse();
        m_app->verificationGate = std::make_shared<CompletionLatch>();
        m_app->verifier = [](const QString &ip, quint16, const std::optional<QString> &) {
            return std::optional(deviceAt(ip));
        };
        deliver(DnsSdEvent::Kind::resolved, peerService());
        QCoro::waitFor(service().stopBrowsing());
        QCoro::waitFor(service().startBrowsing());
        m_app->log.clear();
        m_app->verificationGate->finish();
        QTest::qWait(10);
        QVERIFY(service().mdnsEndpoints().isEmpty());
        QVERIFY(m_app->log.isEmpty());
        QCOMPARE(m_app->calls.size(), 1); // the verification only
    }
};

QTEST_GUILESS_MAIN(TstMdnsService)
#include "tst_mdns_service.moc"
