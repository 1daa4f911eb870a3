#include "core/json/record_json.h"
#include "core/records/one_answer_channel.h"
#include "core/records/pair_dto.h"
#include "core/settings/settings_notifier.h"
#include "net/http/http_server.h"
#include "net/pairing/connect_to_address.h"
#include "net/pairing/manual_address_dialog.h"
#include "net/pairing/pair_with_device.h"
#include "net/pairing/respond_to_pair_request.h"
#include "net/routes/json_reply.h"
#include "net/server/server_service.h"
#include "support/await_task.h"
#include "support/pairing_peer.h"
#include "support/raw_tls_client.h"
#include "support/record_printing.h"
#include "support/test_http_server.h"
#include "support/wait_until.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

const QString kOtherFingerprint = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString kPairPath = QStringLiteral("/korvel/remote/pair");

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject info(const QString &fingerprint, const QString &version = QStringLiteral("G10"))
{
    return {{"alias", "Laptop"},       {"deviceModel", "Windows"},
            {"deviceType", "windows"}, {"fingerprint", fingerprint},
            {"port", 41300},           {"version", version}};
}

QByteArray pairBody(const QString &fingerprint = TestIdentity::client().fingerprint,
                    const QString &version = QStringLiteral("G10"))
{
    return json({{"info", info(fingerprint, version)}, {"pairId", "r1"}});
}

QByteArray message(const char *text)
{
    return json({{"message", text}});
}

RawResponse postPair(quint16 port, const QByteArray &body,
                     const TestIdentity *identity = &TestIdentity::client())
{
    RawTlsClient client(identity);
    if (!client.connectTo(port))
        return {};
    client.send(rawRequest("POST", kPairPath.toUtf8(), body, "content-type: application/json\r\n"));
    return client.readResponse().value_or(RawResponse{});
}

FavoriteDevice saved(const QString &fingerprint, std::optional<QString> pairId)
{
    return FavoriteDevice{.id = "mine",
                          .fingerprint = fingerprint,
                          .ip = "127.0.0.1",
                          .port = 41300,
                          .alias = "Old name",
                          .pairId = std::move(pairId)};
}

// A peer that answers "pair" as told, to see how the requester takes each reply.
std::unique_ptr<HttpServer> answeringPeer(HttpResponse reply)
{
    HttpRouter router;
    router.add("POST", kPairPath, [reply](HttpRequest &) -> QCoro::Task<HttpResponse> { co_return reply; });
    return startTestServer(std::move(router));
}

HttpResponse pairReply(const QString &fingerprint)
{
    const PairDto reply{.info = RegisterDto{.alias = "Desk", .fingerprint = fingerprint, .version = "G10"},
                        .pairId = "s1"};
    return jsonReply(200, std::nullopt, std::nullopt, toMap(reply));
}

HttpResponse withStatus(HttpResponse response, int status)
{
    response.status = status;
    return response;
}

// Records what the lookup does to the dialog: "lookingUp", "idle", "notFound", "closed".
class FakeAddressDialog : public ManualAddressDialog
{
public:
    QStringList steps;
    bool open = true;

    bool isOpen() const override { return open; }
    void setLookingUp(bool lookingUp) override { steps.append(lookingUp ? "lookingUp" : "idle"); }
    void showLookupFailed() override { steps.append("notFound"); }
    void close() override
    {
        open = false;
        steps.append("closed");
    }
};

} // namespace

Q_DECLARE_METATYPE(PairingPeer::Answer)
Q_DECLARE_METATYPE(std::optional<ManualAddress>)
Q_DECLARE_METATYPE(HttpResponse)

class TestPairing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The responder's checks in their order: the first that fails decides the reply.
    void responderChecksInOrder_data()
    {
        QTest::addColumn<bool>("exhausted");
        QTest::addColumn<QString>("pendingFingerprint");
        QTest::addColumn<bool>("blockUnpaired");
        QTest::addColumn<QList<FavoriteDevice>>("favorites");
        QTest::addColumn<bool>("presentCertificate");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");

        const QString client = TestIdentity::client().fingerprint;
        const QByteArray tooMany = message("Too many requests");
        const QByteArray blocked = message("Blocked by another session");
        const QByteArray notAllowed = message("Not allowed");
        const QByteArray declined = message("Pairing request declined");
        const QByteArray huge = pairBody() + QByteArray(65'537, ' ');
        const QList<FavoriteDevice> none;

        QTest::newRow("rate limit") << true << "" << false << none << true << pairBody() << 429 << tooMany;
        QTest::newRow("rate limit before the body")
            << true << "" << false << none << true << huge << 429 << tooMany;
        QTest::newRow("body too large")
            << false << "" << false << none << true << huge << 413 << message("Request body too large");
        QTest::newRow("not JSON") << false << "" << false << none << true << QByteArray("pair me") << 400
                                  << message("Request body malformed");
        QTest::newRow("not a pairing")
            << false << "" << false << none << true << json({{"info", 5}, {"pairId", "r1"}}) << 400
            << message("Request body malformed");
        QTest::newRow("same requester while pending")
            << false << client << false << none << true << pairBody() << 429 << blocked;
        QTest::newRow("other requester while pending")
            << false << kOtherFingerprint << false << none << true << pairBody() << 409 << blocked;
        QTest::newRow("pending before the protocol") << false << kOtherFingerprint << false << none << true
                                                     << pairBody(client, "X10") << 409 << blocked;
        QTest::newRow("other protocol")
            << false << "" << false << none << true << pairBody(client, "X10") << 405 << notAllowed;
        QTest::newRow("claims another device")
            << false << "" << false << none << true << pairBody(kOtherFingerprint) << 405 << notAllowed;
        QTest::newRow("claims without a certificate")
            << false << "" << false << none << false << pairBody() << 405 << notAllowed;
        QTest::newRow("unpaired blocked")
            << false << "" << true << none << true << pairBody() << 404 << message("Not available");
        QTest::newRow("saved but unpaired blocked")
            << false << "" << true << QList{saved(client, std::nullopt)} << true << pairBody() << 404
            << message("Not available");
        QTest::newRow("paired may pair again")
            << false << "" << true << QList{saved(client, "theirs")} << true << pairBody() << 403 << declined;
        QTest::newRow("asked, never answered")
            << false << "" << false << none << true << pairBody() << 403 << declined;
    }

    void responderChecksInOrder()
    {
        QFETCH(bool, exhausted);
        QFETCH(QString, pendingFingerprint);
        QFETCH(bool, blockUnpaired);
        QFETCH(QList<FavoriteDevice>, favorites);
        QFETCH(bool, presentCertificate);
        QFETCH(QByteArray, body);

        PairingPeer responder(TestIdentity::server(), "Desk", favorites, 20ms);
        responder.answerPagesWith(PairingPeer::Answer::none);
        ServerService &service = responder.fixture.server().service();
        for (int i = 0; exhausted && i < 10; ++i)
            service.limiters().pair.allowRequest("127.0.0.1");
        const auto pending = std::make_shared<OneAnswerChannel>();
        if (!pendingFingerprint.isEmpty())
            service.setPendingPairing(pendingFingerprint, pending);
        if (blockUnpaired)
            awaitTask(responder.container().notifier(settingsProvider).setBlockUnpaired(true));

        const RawResponse reply =
            postPair(responder.port, body, presentCertificate ? &TestIdentity::client() : nullptr);
        QTEST(reply.status, "status");
        QTEST(reply.body, "reply");
        const bool asked = reply.status == 403;
        QCOMPARE(responder.ui().pairingCandidates.size(), asked ? 1 : 0);
        // Only the request that set the pending pairing clears it.
        QCOMPARE(service.context().state()->pairResponseHandler,
                 pendingFingerprint.isEmpty() ? nullptr : pending);
        QCOMPARE(responder.favorites(), favorites);
    }

    // Two instances pair over loopback; the responder's user approves, declines or never
    // answers.
    void pairEndToEnd_data()
    {
        QTest::addColumn<PairingPeer::Answer>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("responderLog");
        QTest::newRow("approved") << PairingPeer::Answer::approve << "info: Paired with Desk"
                                  << "[TCP] Approved pairing with Laptop, 127.0.0.1";
        QTest::newRow("declined") << PairingPeer::Answer::decline << "error: Desk: Pairing request declined"
                                  << "[TCP] Declined pairing with Laptop, 127.0.0.1";
        QTest::newRow("timed out") << PairingPeer::Answer::none << "error: Desk: Pairing request declined"
                                   << "[TCP] Declined pairing with Laptop, 127.0.0.1";
    }

    void pairEndToEnd()
    {
        QFETCH(PairingPeer::Answer, answer);
        QFETCH(QString, outcome);
        PairingPeer responder(TestIdentity::server(), "Desk");
        PairingPeer requester(TestIdentity::client(), "Laptop");
        responder.answerPagesWith(answer);
        responder.ui().window.visible = false; // in the tray

        awaitTask(pairWithDevice(requester.container(), responder.asDevice(), false));

        QCOMPARE(requester.ui().requests, (QStringList{"info: Pairing request sent to Desk", outcome}));
        QCOMPARE(responder.ui().requests, (QStringList{"showWindow", "pairingPage: Laptop"}));
        QVERIFY(responder.networkLog().contains("[TCP] Received /PAIR from Laptop, 127.0.0.1"));
        QTEST(responder.networkLog().last(), "responderLog");
        QCOMPARE(requester.networkLog().first(), "[TCP] Sending /PAIR to Desk, 127.0.0.1");
        QCOMPARE(responder.fixture.server().service().pendingPairing().has_value(), false);
        if (answer != PairingPeer::Answer::approve) {
            QVERIFY(requester.favorites().isEmpty());
            QVERIFY(responder.favorites().isEmpty());
            return;
        }
        QCOMPARE(requester.networkLog().last(), "[TCP] Pairing response from Desk: 200");
        QCOMPARE(requester.favorites().size(), 1);
        QCOMPARE(responder.favorites().size(), 1);
        const FavoriteDevice onRequester = requester.favorites().first();
        const FavoriteDevice onResponder = responder.favorites().first();
        QVERIFY(onRequester.id != onResponder.id);
        QCOMPARE(onRequester.id.size(), 32);
        QCOMPARE(onRequester.pairId, std::optional(onResponder.id));
        QCOMPARE(onResponder.pairId, std::optional(onRequester.id));
        QCOMPARE(onRequester, (FavoriteDevice{.id = onRequester.id,
                                              .fingerprint = TestIdentity::server().fingerprint,
                                              .ip = "127.0.0.1",
                                              .port = responder.port,
                                              .alias = "Desk",
                                              .deviceType = DeviceType::linux,
                                              .deviceModel = "Linux",
                                              .pairId = onResponder.id}));
        QCOMPARE(onResponder, (FavoriteDevice{.id = onResponder.id,
                                              .fingerprint = TestIdentity::client().fingerprint,
                                              .ip = "127.0.0.1",
                                              .port = requester.port,
                                              .alias = "Laptop",
                                              .deviceType = DeviceType::linux,
                                              .deviceModel = "Linux",
                                              .pairId = onRequester.id}));
    }

    // A new pairing replaces the saved entry on both sides with new ids, keeping the
    // user's name and flags but not the remembered monitor.
    void pairingAgainKeepsNamesAndFlags()
    {
        FavoriteDevice desk = saved(TestIdentity::server().fingerprint, "old-theirs");
        desk = desk.copyWith({.hideDevice = true, .monitor = 1, .editedAlias = QStringLiteral("Office")});
        FavoriteDevice laptop = saved(TestIdentity::client().fingerprint, "old-theirs");
        laptop =
            laptop.copyWith({.allowCapture = false, .monitor = 1, .editedAlias = QStringLiteral("Work")});
        PairingPeer responder(TestIdentity::server(), "Desk", {laptop});
        PairingPeer requester(TestIdentity::client(), "Laptop", {desk});
        responder.answerPagesWith(PairingPeer::Answer::approve);

        awaitTask(pairWithDevice(requester.container(), responder.asDevice(), false));

        QCOMPARE(requester.ui().requests.last(), "info: Paired with Office");
        const FavoriteDevice onRequester = requester.favorites().value(0);
        const FavoriteDevice onResponder = responder.favorites().value(0);
        QCOMPARE(requester.favorites().size(), 1);
        QCOMPARE(onRequester.alias, "Old name");
        QCOMPARE(onRequester.editedAlias, std::optional<QString>("Office"));
        QCOMPARE(onRequester.hideDevice, true);
        QCOMPARE(onRequester.monitor, std::nullopt);
        QCOMPARE(onRequester.pairId, std::optional(onResponder.id));
        QCOMPARE(onResponder.alias, "Laptop");
        QCOMPARE(onResponder.editedAlias, std::optional<QString>("Work"));
        QCOMPARE(onResponder.allowCapture, false);
        QCOMPARE(onResponder.monitor, std::nullopt);
        QCOMPARE(onResponder.pairId, std::optional(onRequester.id));
    }

    void confirmationSheetGuardsTheRequest()
    {
        PairingPeer responder(TestIdentity::server(), "Desk");
        PairingPeer requester(TestIdentity::client(), "Laptop");
        responder.answerPagesWith(PairingPeer::Answer::approve);

        awaitTask(pairWithDevice(requester.container(), responder.asDevice()));
        QCOMPARE(requester.ui().requests, QStringList{"confirm: Pair with Desk?"});
        QVERIFY(responder.ui().pairingCandidates.isEmpty());

        requester.ui().confirmAnswer = true;
        awaitTask(pairWithDevice(requester.container(), responder.asDevice()));
        QCOMPARE(requester.ui().requests.last(), "info: Paired with Desk");
        QCOMPARE(requester.favorites().size(), 1);
    }

    // How the requester reports each kind of reply; nothing is saved unless the reply is
    // an approval from the device that was asked.
    void requesterReportsReplies_data()
    {
        QTest::addColumn<HttpResponse>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("saved");
        const QString upper = TestIdentity::server().fingerprint.toUpper();
        QTest::newRow("approved, fingerprint in upper case")
            << pairReply(upper) << "info: Paired with Desk" << true;
        QTest::newRow("approved by another device")
            << pairReply(kOtherFingerprint) << "error: Desk: Pairing failed because the response was invalid"
            << false;
        QTest::newRow("not a pairing reply")
            << HttpResponse::text(200, "fine")
            << "error: Desk: Pairing failed because the response was invalid" << false;
        QTest::newRow("other success")
            << withStatus(pairReply(upper), 202) << "error: Desk: Pairing failed with error #202" << false;
        QTest::newRow("declined") << jsonReply(403, QStringLiteral("Pairing request declined"))
                                  << "error: Desk: Pairing request declined" << false;
        QTest::newRow("busy") << jsonReply(409, QStringLiteral("Blocked by another session"))
                              << "error: Desk: Busy with another request" << false;
        QTest::newRow("still waiting") << jsonReply(429, QStringLiteral("Blocked by another session"))
                                       << "info: Waiting for approval on Desk" << false;
        QTest::newRow("other refusal")
            << jsonReply(500, QStringLiteral("Boom"), QStringLiteral("WRITE_FAILED"))
            << "error: Desk: [500/WRITE_FAILED] Boom" << false;
    }

    void requesterReportsReplies()
    {
        QFETCH(HttpResponse, reply);
        QFETCH(bool, saved);
        PairingPeer requester(TestIdentity::client(), "Laptop");
        const std::unique_ptr<HttpServer> peer = answeringPeer(reply);
        Device target = Device{.ip = "127.0.0.1",
                               .port = peer->port(),
                               .fingerprint = TestIdentity::server().fingerprint,
                               .alias = "Desk"};

        awaitTask(pairWithDevice(requester.container(), target, false));

        QCOMPARE(requester.ui().requests.size(), 2);
        QTEST(requester.ui().requests.last(), "shown");
        QCOMPARE(requester.favorites().size(), saved ? 1 : 0);
        if (saved)
            QCOMPARE(requester.favorites().first().pairId, std::optional<QString>("s1"));
        if (QByteArray(QTest::currentDataTag()) == "approved by another device")
            QVERIFY(
                requester.networkLog().contains("[TCP] Pairing fingerprint mismatch from Desk: expected " +
                                                target.fingerprint + ", got " + kOtherFingerprint));
    }

    // A device that cannot be reached is reported offline; nothing else is shown then.
    void unreachableDeviceIsOffline()
    {
        PairingPeer requester(TestIdentity::client(), "Laptop");
        quint16 closedPort = 0;
        {
            const std::unique_ptr<HttpServer> gone = startTestServer(HttpRouter());
            closedPort = gone->port();
        }
        const Device target{.ip = "127.0.0.1",
                            .port = closedPort,
                            .fingerprint = TestIdentity::server().fingerprint,
                            .alias = "Desk"};
        awaitTask(pairWithDevice(requester.container(), target, false));
        QCOMPARE(requester.ui().requests,
                 (QStringList{"info: Pairing request sent to Desk", "error: Desk is offline"}));
        QVERIFY(requester.networkLog().last().startsWith("[TCP] Error while pairing with Desk: "));
    }

    void manualAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<ManualAddress>>("address");
        QTest::newRow("empty") << "" << std::optional<ManualAddress>();
        QTest::newRow("address only")
            << "192.168.1.20" << std::optional(ManualAddress{"192.168.1.20", 41283});
        QTest::newRow("with port") << "192.168.1.20:41300"
                                   << std::optional(ManualAddress{"192.168.1.20", 41300});
        QTest::newRow("port not a number")
            << "192.168.1.20:abc" << std::optional(ManualAddress{"192.168.1.20", 41283});
        QTest::newRow("not a port") << "192.168.1.20:70000"
                                    << std::optional(ManualAddress{"192.168.1.20", 41283});
        QTest::newRow("more parts") << "192.168.1.20:41300:9"
                                    << std::optional(ManualAddress{"192.168.1.20", 41300});
        QTest::newRow("port 0") << "192.168.1.20:0" << std::optional(ManualAddress{"192.168.1.20", 41283});
        QTest::newRow("bad octet") << "192.168.1.256:41300"
                                   << std::optional(ManualAddress{"192.168.1.256", 41300});
        QTest::newRow("IPv6 cut at its first colon")
            << "fe80::1" << std::optional(ManualAddress{"fe80", 41283});
    }

    void manualAddress()
    {
        QFETCH(QString, text);
        QTEST(parseManualAddress(text, 41283), "address");
    }

    // Only four numbers 0 to 255 are looked up; anything else fails in the dialog.
    void dottedIpv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("address") << "192.168.1.20" << true;
        QTest::newRow("edges") << "0.0.0.255" << true;
        QTest::newRow("octet above 255") << "192.168.1.256" << false;
        QTest::newRow("three octets") << "192.168.1" << false;
        QTest::newRow("five octets") << "1.2.3.4.5" << false;
        QTest::newRow("empty octet") << "192.168..1" << false;
        QTest::newRow("sign") << "192.168.1.+1" << false;
        QTest::newRow("blank") << " 192.168.1.20" << false;
        QTest::newRow("host name") << "desk.local" << false;
    }

    void dottedIpv4()
    {
        QFETCH(QString, text);
        QTEST(isDottedIpv4(text), "lookedUp");
    }

    // A device that answers at the typed address is paired after the confirmation; the
    // dialog stays open and says so when nothing answers.
    void connectToAddressLooksUpAndPairs()
    {
        PairingPeer responder(TestIdentity::server(), "Desk");
        PairingPeer requester(TestIdentity::client(), "Laptop");
        responder.answerPagesWith(PairingPeer::Answer::approve);
        requester.ui().confirmAnswer = true;

        auto dialog = std::make_shared<FakeAddressDialog>();
        awaitTask(
            connectToAddress(requester.container(), "127.0.0.1:" + QString::number(responder.port), dialog));
        QCOMPARE(dialog->steps, (QStringList{"lookingUp", "closed"}));
        QCOMPARE(requester.ui().requests.first(), "confirm: Pair with Desk?");
        QCOMPARE(requester.favorites().size(), 1);
        QCOMPARE(requester.favorites().first().fingerprint, TestIdentity::server().fingerprint);

        auto missing = std::make_shared<FakeAddressDialog>();
        const quint16 closed = [] { return startTestServer(HttpRouter())->port(); }();
        awaitTask(connectToAddress(requester.container(), "127.0.0.1:" + QString::number(closed), missing));
        QCOMPARE(missing->steps, (QStringList{"lookingUp", "idle", "notFound"}));
    }

    // A requester that goes while its page shows withdraws its request, whether its
    // connection closes or a restart of this side's server drops it: the page is told to
    // close, the pending pairing ends, no yes reaches anyone, and nothing is stored. The
    // next request is asked about on its own.
    void requesterThatGoesWithdrawsItsRequest_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("requester closes") << false;
        QTest::newRow("server restarts") << true;
    }
    void requesterThatGoesWithdrawsItsRequest()
    {
        QFETCH(bool, restart);
        PairingPeer responder(TestIdentity::server(), "Desk", {}, 50ms);
        Container *container = &responder.container();
        FakeUserInterfaceServices *ui = &responder.ui();
        // The page stays until its request is withdrawn.
        ui->pairingPage = [ui](const FavoriteDevice &) -> QCoro::Task<void> {
            const std::shared_ptr<OneAnswerChannel> request = ui->pairingRequests.last();
            if (!request->isWithdrawn())
                co_await qCoro(request.get(), &OneAnswerChannel::withdrawn);
        };

        RawTlsClient first(&TestIdentity::client());
        QVERIFY(first.connectTo(responder.port));
        first.send(rawRequest("POST", kPairPath.toUtf8(), pairBody(), "content-type: application/json\r\n"));
        QVERIFY(waitUntil([&] { return ui->pairingCandidates.size() == 1; }));
        QVERIFY(!ui->pairingRequests.first()->isWithdrawn());

        if (restart)
            awaitTask(responder.fixture.server().restartWith("Desk", 0));
        else
            first.socket().disconnectFromHost();
        QVERIFY(waitUntil([&] {
            return responder.networkLog().contains("[TCP] Pairing request withdrawn by Laptop, 127.0.0.1");
        }));
        QVERIFY(ui->pairingRequests.first()->isWithdrawn());
        QVERIFY(!responder.fixture.server().service().pendingPairing());
        QCOMPARE(responder.fixture.server().state()->pairResponseHandler, nullptr);
        QCOMPARE(respondToPairRequest(*container, true), false);
        QVERIFY(!responder.networkLog().contains("[TCP] Approved pairing with Laptop, 127.0.0.1"));
        QVERIFY(responder.favorites().isEmpty());

        responder.answerPagesWith(PairingPeer::Answer::approve);
        const quint16 port = quint16(responder.fixture.server().state()->port);
        QCOMPARE(postPair(port, pairBody()).status, 200);
        QCOMPARE(ui->pairingCandidates.size(), 2);
        QCOMPARE(responder.favorites().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPairing)
#include "tst_pairing.moc"
