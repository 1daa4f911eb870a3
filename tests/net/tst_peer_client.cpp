#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/records/cancel_token.h"
#include "core/records/device.h"
#include "core/state/container.h"
#include "net/client/api_url.h"
#include "net/client/describe_request_error.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_client_error.h"
#include "net/client/http_clients.h"
#include "net/client/http_status_error.h"
#include "net/client/peer_http_client.h"
#include "net/security/security_context_generator.h"
#include "net/security/security_context_notifier.h"
#include "net/security/tls_identity.h"
#include "support/loopback_https_server.h"
#include "support/peer_call_outcome.h"
#include "support/silent_listener.h"

#include <QBuffer>
#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Glintpane;

using namespace std::chrono_literals;
using Behaviour = LoopbackHttpsServer::Behaviour;
using Kind = HttpClientError::Kind;

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(ApiRoute)

namespace {

const QString otherFingerprint = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// A clock the test moves by hand, for pins that expire.
struct ManualClock
{
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    EndpointCache::Clock clock()
    {
        return [this] { return now; };
    }
};

} // namespace

class TestPeerClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void pinningDecidesInTheHandshake_data();
    void pinningDecidesInTheHandshake();
    void keptAliveConnectionIsCheckedAgainstNewPins_data();
    void keptAliveConnectionIsCheckedAgainstNewPins();
    void discoveryReplyMustClaimTheObservedFingerprint_data();
    void discoveryReplyMustClaimTheObservedFingerprint();
    void observedFingerprintsAreBounded();
    void stalledCallsEnd_data();
    void stalledCallsEnd();
    void repliesAreBounded_data();
    void repliesAreBounded();
    void everyPhaseIsBoundedWhileThePeerActs_data();
    void everyPhaseIsBoundedWhileThePeerActs();
    void compressedRepliesAreUndoneWithinTheLimit_data();
    void compressedRepliesAreUndoneWithinTheLimit();
    void repliesAndRefusals_data();
    void repliesAndRefusals();
    void streamedBodyArrivesWholeWithProgress();
    void clientsDifferInDecompression();
    void uploadRidesOnThePreUploadsConnection();
    void keptConnectionsCarryTheNextCall_data();
    void keptConnectionsCarryTheNextCall();
    void sixCallsAtATimePerPeer();
    void containerSlotsShareTheStoredIdentityAndOneCache();
    void describeRequestError_data();
    void describeRequestError();
    void apiUrl_data();
    void apiUrl();

private:
    std::shared_ptr<PeerHttpClient> makeClient(const PeerHttpClientOptions &options);
    QString url(ApiRoute route = ApiRoute::info) const
    {
        return ::apiUrl(route, "127.0.0.1", m_server->port());
    }
    QString fingerprintOf(const QString &which) const;
    void pin(const QString &which);
    // The loopback server's port, behaving as `server` says; -1: the silent listener's.
    quint16 portBehaving(int server, const SilentListener &silent)
    {
        if (server < 0)
            return silent.serverPort();
        m_server->setBehaviour(Behaviour(server));
        return m_server->port();
    }

    StoredSecurityContext m_serverContext;
    StoredSecurityContext m_clientContext;
    ManualClock m_clock;
    QStringList m_networkLog;
    std::shared_ptr<EndpointCache> m_cache;
    std::unique_ptr<LoopbackHttpsServer> m_server;
};

void TestPeerClient::initTestCase()
{
    m_serverContext = generateSecurityContext(QStringLiteral("Glintpane"));
    m_clientContext = generateSecurityContext(QStringLiteral("Glintpane"));
}

void TestPeerClient::init()
{
    m_networkLog.clear();
    m_cache = std::make_shared<EndpointCache>(m_clock.clock(),
                                              [this](const QString &line) { m_networkLog.append(line); });
    m_server = std::make_unique<LoopbackHttpsServer>(TlsIdentity::fromStored(m_serverContext));
}

std::shared_ptr<PeerHttpClient> TestPeerClient::makeClient(const PeerHttpClientOptions &options)
{
    return std::make_shared<PeerHttpClient>(TlsIdentity::fromStored(m_clientContext), m_cache, options);
}

// "server", "SERVER" (the server's fingerprint in upper case) or "other".
QString TestPeerClient::fingerprintOf(const QString &which) const
{
    if (which == QLatin1String("SERVER"))
        return m_serverContext.certificateHash.toUpper();
    return which == QLatin1String("server") ? m_serverContext.certificateHash : otherFingerprint;
}

// Pins the server's endpoint to each of the fingerprints joined by "+"; "" pins nothing.
void TestPeerClient::pin(const QString &which)
{
    for (const QString &one : which.split(u'+', Qt::SkipEmptyParts)) {
        Device target;
        target.ip = QStringLiteral("127.0.0.1");
        target.port = m_server->port();
        target.fingerprint = fingerprintOf(one);
        m_cache->pinTargetFingerprint(target);
    }
}

void TestPeerClient::pinningDecidesInTheHandshake_data()
{
    QTest::addColumn<QString>("pins");     // left in the endpoint cache by earlier calls
    QTest::addColumn<QString>("expected"); // what the call itself expects; "" nobody
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nobody pinned") << ""
                                   << "" << 0 << true;
    QTest::newRow("pinned to the server") << "server"
                                          << "" << 0 << true;
    QTest::newRow("pinned in upper case") << "SERVER"
                                          << "" << 0 << true;
    QTest::newRow("pinned to another") << "other"
                                       << "" << 0 << false;
    QTest::newRow("pinned to another within two minutes") << "other"
                                                          << "" << 119 << false;
    QTest::newRow("pin to another expired") << "other"
                                            << "" << 121 << true;
    QTest::newRow("pinned to another and to the server") << "other+server"
                                                         << "" << 0 << true;
    // A call that names its peer accepts that one alone, whatever else is pinned.
    QTest::newRow("call expects the server") << ""
                                             << "server" << 0 << true;
    QTest::newRow("call expects it in upper case") << ""
                                                   << "SERVER" << 0 << true;
    QTest::newRow("call expects another") << ""
                                          << "other" << 0 << false;
    QTest::newRow("call expects another, the server pinned too") << "server"
                                                                 << "other" << 0 << false;
    QTest::newRow("call expects the server, another pinned") << "other"
                                                             << "server" << 0 << true;
}

void TestPeerClient::pinningDecidesInTheHandshake()
{
    QFETCH(QString, pins);
    QFETCH(QString, expected);
    QFETCH(int, secondsLater);
    QFETCH(bool, accepted);
    pin(pins);
    m_clock.now += std::chrono::seconds(secondsLater);

    const auto client = makeClient(peerCallLimits(5s, 5s, 5s));
    const std::optional<QString> expects =
        expected.isEmpty() ? std::nullopt : std::optional(fingerprintOf(expected));
    const PeerCallOutcome outcome =
        PeerCallOutcome::of(client->post(url(), expects, QJsonObject{{"alias", "x"}}));

    // Whatever was decided, the peer's certificate was seen.
    QCOMPARE(m_cache->observedFingerprint("127.0.0.1", m_server->port()), m_serverContext.certificateHash);
    if (!accepted) {
        QCOMPARE(outcome.clientError, Kind::certificateRefused);
        QVERIFY(outcome.description.contains(m_serverContext.certificateHash));
        QCOMPARE(m_server->bytesReceived(), 0);
        QVERIFY(m_server->requests().isEmpty());
        return;
    }
    QVERIFY2(outcome.response, qPrintable(outcome.description));
    QCOMPARE(outcome.response->status, 200);
    QCOMPARE(outcome.response->peerFingerprint, m_serverContext.certificateHash);
    QCOMPARE(m_server->requests().size(), 1);
    // The client presented this device's certificate.
    QCOMPARE(m_server->requests().first().clientFingerprint, m_clientContext.certificateHash);
    if (secondsLater > 120)
        QVERIFY(m_cache->expectedFingerprints(EndpointCache::endpointKey("127.0.0.1", m_server->port()))
                    .isEmpty());
}

void TestPeerClient::keptAliveConnectionIsCheckedAgainstNewPins_data()
{
    QTest::addColumn<QString>("firstPins");
    QTest::addColumn<int>("secondsBetween");
    QTest::addColumn<QString>("secondPins");
    QTest::addColumn<bool>("secondAccepted");
    QTest::newRow("same pin") << "server" << 0 << "server" << true;
    QTest::newRow("unpinned, then pinned to another") << "" << 0 << "other" << false;
    QTest::newRow("pin expired and replaced by another") << "server" << 121 << "other" << false;
    QTest::newRow("pin expired, nothing pinned since") << "server" << 121 << "" << true;
}

void TestPeerClient::keptAliveConnectionIsCheckedAgainstNewPins()
{
    QFETCH(QString, firstPins);
    QFETCH(int, secondsBetween);
    QFETCH(QString, secondPins);
    QFETCH(bool, secondAccepted);
    const auto client = makeClient(peerCallLimits(5s, 5s, 5s));

    pin(firstPins);
    QVERIFY(PeerCallOutcome::of(client->get(url(), std::nullopt)).response);
    const qint64 bytesAfterFirst = m_server->bytesReceived();

    m_clock.now += std::chrono::seconds(secondsBetween);
    pin(secondPins);
    const PeerCallOutcome second = PeerCallOutcome::of(client->get(url(), std::nullopt));

    if (!secondAccepted) {
        QCOMPARE(second.clientError, Kind::certificateRefused);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->bytesReceived(), bytesAfterFirst);
        return;
    }
    QVERIFY2(second.response, qPrintable(second.description));
    // Also known over a kept-alive connection, which skips the handshake.
    QCOMPARE(second.response->peerFingerprint, m_serverContext.certificateHash);
    QCOMPARE(m_server->requests().size(), 2);
    if (firstPins == secondPins)
        QCOMPARE(m_server->handshakes(), 1); // the connection was kept and reused
}

void TestPeerClient::discoveryReplyMustClaimTheObservedFingerprint_data()
{
    QTest::addColumn<bool>("called");
    QTest::addColumn<QString>("claimed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("claims what it showed") << true << "server" << true;
    QTest::newRow("claims it in upper case") << true << "SERVER" << true;
    QTest::newRow("claims another") << true << "other" << false;
    QTest::newRow("never observed") << false << "server" << false;
}

void TestPeerClient::discoveryReplyMustClaimTheObservedFingerprint()
{
    QFETCH(bool, called);
    QFETCH(QString, claimed);
    QFETCH(bool, matches);
    if (called)
        QVERIFY(
            PeerCallOutcome::of(makeClient(peerCallLimits(5s, 5s, 5s))->get(url(), std::nullopt)).response);
    QCOMPARE(m_cache->matchesObservedFingerprint("127.0.0.1", m_server->port(), fingerprintOf(claimed)),
             matches);
    if (called && !matches) {
        QCOMPARE(m_networkLog,
                 QStringList{
                     QStringLiteral("[TCP] Certificate fingerprint mismatch from 127.0.0.1: expected DTO ") +
                     otherFingerprint + QLatin1String(", observed TLS ") + m_serverContext.certificateHash});
    } else {
        QVERIFY(m_networkLog.isEmpty());
    }
}

void TestPeerClient::observedFingerprintsAreBounded()
{
    for (int port = 1; port <= 256; ++port)
        m_cache->checkPeerCertificate(otherFingerprint, EndpointCache::endpointKey("10.0.0.1", port));
    QCOMPARE(m_cache->observedFingerprint("10.0.0.1", 256), otherFingerprint);
    m_cache->checkPeerCertificate(otherFingerprint, EndpointCache::endpointKey("10.0.0.1", 257));
    QCOMPARE(m_cache->observedFingerprint("10.0.0.1", 257), otherFingerprint);
    QCOMPARE(m_cache->observedFingerprint("10.0.0.1", 256), std::nullopt);
    QCOMPARE(m_cache->observedFingerprint("10.0.0.1", 1), std::nullopt);
}

void TestPeerClient::stalledCallsEnd_data()
{
    QTest::addColumn<int>("server"); // -1: a listener that never speaks TLS
    QTest::addColumn<int>("connectMs");
    QTest::addColumn<int>("sendMs");
    QTest::addColumn<int>("receiveMs");
    QTest::addColumn<qint64>("bodyBytes");
    QTest::addColumn<bool>("cancelOnArrival");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("no TLS within 100 ms")
        << -1 << 100 << 100 << 0 << qint64(0) << false << Kind::connectTimeout;
    QTest::newRow("no reply") << int(Behaviour::neverAnswer) << 5000 << 5000 << 200 << qint64(0) << false
                              << Kind::receiveTimeout;
    QTest::newRow("no reply to a body") << int(Behaviour::neverAnswer) << 5000 << 5000 << 200
                                        << qint64(2) * 1024 * 1024 << false << Kind::receiveTimeout;
    QTest::newRow("body never read") << int(Behaviour::stopReading) << 5000 << 300 << 0
                                     << qint64(64) * 1024 * 1024 << false << Kind::sendTimeout;
    QTest::newRow("cancelled while waiting")
        << int(Behaviour::neverAnswer) << 5000 << 5000 << 0 << qint64(0) << true << Kind::cancelled;
}

void TestPeerClient::stalledCallsEnd()
{
    QFETCH(int, server);
    QFETCH(int, connectMs);
    QFETCH(int, sendMs);
    QFETCH(int, receiveMs);
    QFETCH(qint64, bodyBytes);
    QFETCH(bool, cancelOnArrival);
    QFETCH(Kind, kind);

    SilentListener silent;
    const quint16 port = portBehaving(server, silent);
    const auto client = makeClient(
        peerCallLimits(std::chrono::milliseconds(connectMs), std::chrono::milliseconds(sendMs),
                       receiveMs > 0 ? std::optional(std::chrono::milliseconds(receiveMs)) : std::nullopt));

    const auto token = std::make_shared<CancelToken>();
    if (cancelOnArrival)
        connect(m_server.get(), &LoopbackHttpsServer::requestReceived, token.get(), &CancelToken::cancel);
    QByteArray body(bodyBytes, 'x');
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    const QString target = ::apiUrl(ApiRoute::upload, "127.0.0.1", port);
    const PeerCallOutcome outcome = PeerCallOutcome::of(client->postStream(
        target, std::nullopt, &device, {{"Content-Length", QByteArray::number(bodyBytes)}}, token));

    QVERIFY2(outcome.clientError, qPrintable(outcome.description));
    QCOMPARE(*outcome.clientError, kind);
}

void TestPeerClient::repliesAreBounded_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("a reply of a GiB") << int(Behaviour::endlessReply) << Kind::replyTooLarge;
    // A byte every 100 ms keeps the receive time-out from ever firing: the deadline ends it.
    QTest::newRow("a reply trickled") << int(Behaviour::trickleReply) << Kind::deadlineExceeded;
}

void TestPeerClient::repliesAreBounded()
{
    QFETCH(int, behaviour);
    QFETCH(Kind, kind);
    m_server->setBehaviour(Behaviour(behaviour));
    PeerHttpClientOptions options = peerCallLimits(5s, 5s, 500ms);
    options.callDeadline = 1500ms;
    const auto client = makeClient(options);

    const PeerCallOutcome outcome = PeerCallOutcome::of(client->get(url(), std::nullopt));

    QVERIFY2(outcome.clientError, qPrintable(outcome.description));
    QCOMPARE(*outcome.clientError, kind);
    // What the client did not read was never sent: it stopped reading at its limit.
    QVERIFY2(m_server->replyBytesSent() < 32 * 1024 * 1024,
             qPrintable(QString::number(m_server->replyBytesSent())));
}

void TestPeerClient::everyPhaseIsBoundedWhileThePeerActs_data()
{
    QTest::addColumn<int>("server"); // -1: a listener that takes the connection and never speaks TLS
    QTest::addColumn<Kind>("kind");
    QTest::newRow("handshake never finishes") << -1 << Kind::connectTimeout;
    QTest::newRow("a head that never ends") << int(Behaviour::endlessHead) << Kind::replyTooLarge;
    QTest::newRow("a head trickled") << int(Behaviour::trickleHead) << Kind::receiveTimeout;
    QTest::newRow("a body trickled") << int(Behaviour::trickleReply) << Kind::receiveTimeout;
}

// A client that waits without limit for its peer's answer (as a pairing waits for the
// other user) and gives the connection all the time in the world: whatever the peer
// does once it acts, the call ends by that phase's own bound. The deadline only catches
// a call that nothing else ends.
void TestPeerClient::everyPhaseIsBoundedWhileThePeerActs()
{
    QFETCH(int, server);
    QFETCH(Kind, kind);
    SilentListener silent;
    const quint16 port = portBehaving(server, silent);
    PeerHttpClientOptions options = peerCallLimits(1h, 1h);
    options.handshakeTimeout = 300ms;
    options.replyTimeout = 1s;
    options.callDeadline = 4s;
    const auto client = makeClient(options);

    const PeerCallOutcome outcome = PeerCallOutcome::of(
        client->post(::apiUrl(ApiRoute::pair, "127.0.0.1", port), std::nullopt, QJsonObject{}));

    QVERIFY2(outcome.clientError, qPrintable(outcome.description));
    QCOMPARE(*outcome.clientError, kind);
    QVERIFY2(m_server->replyBytesSent() < 32 * 1024 * 1024,
             qPrintable(QString::number(m_server->replyBytesSent())));
}

void TestPeerClient::compressedRepliesAreUndoneWithinTheLimit_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("inflated");
    QTest::newRow("a small reply") << QByteArray(R"({"alias":"A"})") << true;
    // 64 KiB and one byte more: a few hundred bytes on the wire.
    QTest::newRow("past the limit once inflated") << QByteArray(64 * 1024 + 1, ' ') << false;
}

void TestPeerClient::compressedRepliesAreUndoneWithinTheLimit()
{
    QFETCH(QByteArray, plain);
    QFETCH(bool, inflated);
    // "deflate" is zlib's stream: what qCompress makes, after its 4 bytes of size.
    m_server->setReply(200, qCompress(plain).mid(4), "application/json", "deflate");
    const auto client = makeClient(peerCallLimits(5s, 5s, 5s));

    const PeerCallOutcome outcome = PeerCallOutcome::of(client->get(url(), std::nullopt));

    if (inflated) {
        QVERIFY2(outcome.response, qPrintable(outcome.description));
        QCOMPARE(outcome.response->body, plain);
    } else {
        QCOMPARE(outcome.clientError, Kind::replyTooLarge);
    }
}

void TestPeerClient::repliesAndRefusals_data()
{
    QTest::addColumn<QString>("request"); // "GET", "POST" with a JSON body, "POST-empty"
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("failure");
    const QByteArray json("application/json");
    QTest::newRow("GET answered") << "GET" << 200 << QByteArray(R"({"alias":"A"})") << json << QString();
    QTest::newRow("POST answered with no content") << "POST" << 204 << QByteArray() << json << QString();
    QTest::newRow("POST without body") << "POST-empty" << 200 << QByteArray() << json << QString();
    QTest::newRow("refusal with a code")
        << "POST" << 409 << QByteArray(R"({"message":"No session","code":"SESSION_INVALID"})")
        << QByteArray("application/json; charset=utf-8") << "[409/SESSION_INVALID] No session";
    QTest::newRow("refusal in plain text") << "GET" << 404 << QByteArray("Route not found")
                                           << QByteArray("text/plain") << "[404] Route not found";
    QTest::newRow("redirect is not followed")
        << "GET" << 302 << QByteArray("elsewhere") << QByteArray("text/plain") << "[302] elsewhere";
}

void TestPeerClient::repliesAndRefusals()
{
    QFETCH(QString, request);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, failure);
    m_server->setReply(status, body, contentType);
    const auto client = makeClient(peerCallLimits(5s, 5s, 5s));

    const QJsonObject sent{{"pairId", "abc"}, {"code", -1}};
    const PeerCallOutcome outcome = PeerCallOutcome::of(
        request == QLatin1String("GET")    ? client->get(url(), std::nullopt)
        : request == QLatin1String("POST") ? client->post(url(), std::nullopt, sent)
                                           : client->post(url(), std::nullopt, std::nullopt));

    QCOMPARE(m_server->requests().size(), 1);
    const auto &received = m_server->requests().first();
    QCOMPARE(received.method, request.left(4).toLatin1());
    QCOMPARE(received.target, QByteArray("/korvel/remote/info"));
    if (request == QLatin1String("POST")) {
        QCOMPARE(received.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(received.body).object(), sent);
    } else {
        QVERIFY(received.body.isEmpty());
    }
    if (failure.isEmpty()) {
        QVERIFY2(outcome.response, qPrintable(outcome.description));
        QCOMPARE(outcome.response->status, status);
        QCOMPARE(outcome.response->body, body);
        if (status == 200 && request == QLatin1String("GET"))
            QCOMPARE(outcome.response->jsonObject().value("alias").toString(), QStringLiteral("A"));
    } else {
        QVERIFY(!outcome.response && !outcome.clientError);
        QCOMPARE(outcome.description, failure);
    }
}

void TestPeerClient::streamedBodyArrivesWholeWithProgress()
{
    QByteArray body(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 7);
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    qint64 lastSent = -1;
    qint64 lastTotal = -1;
    const auto client = makeClient(peerCallLimits(5s, 5s, 5s));

    const PeerCallOutcome outcome = PeerCallOutcome::of(client->postStream(
        url(ApiRoute::upload), std::nullopt, &device,
        {{"Content-Type", "image/png"}, {"Content-Length", QByteArray::number(body.size())}}, {},
        [&](qint64 sent, qint64 total) {
            QVERIFY(sent >= lastSent);
            lastSent = sent;
            lastTotal = total;
        }));

    QVERIFY2(outcome.response, qPrintable(outcome.description));
    QCOMPARE(m_server->requests().first().body, body);
    QCOMPARE(m_server->requests().first().headers.value("content-type"), QByteArray("image/png"));
    QCOMPARE(lastSent, body.size());
    QCOMPARE(lastTotal, body.size());
}

void TestPeerClient::clientsDifferInDecompression()
{
    const HttpClients clients(m_clientContext, m_cache);
    QVERIFY(PeerCallOutcome::of(clients.probeClient().get(url(), std::nullopt)).response);
    QVERIFY(PeerCallOutcome::of(clients.uploadClient().post(url(), std::nullopt, std::nullopt)).response);
    QVERIFY(m_server->requests().at(0).headers.value("accept-encoding").contains("gzip"));
    QCOMPARE(m_server->requests().at(1).headers.value("accept-encoding"), QByteArray("identity"));
}

void TestPeerClient::uploadRidesOnThePreUploadsConnection()
{
    const HttpClients clients(m_clientContext, m_cache);
    pin(QStringLiteral("server"));
    QVERIFY(PeerCallOutcome::of(
                clients.requestClient().post(url(ApiRoute::preUpload), std::nullopt, QJsonObject{}))
                .response);
    QByteArray body(100 * 1024, 'x');
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    QVERIFY(PeerCallOutcome::of(
                clients.uploadClient().postStream(url(ApiRoute::upload), std::nullopt, &device,
                                                  {{"Content-Length", QByteArray::number(body.size())}}))
                .response);
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->handshakes(), 1);
}

void TestPeerClient::keptConnectionsCarryTheNextCall_data()
{
    QTest::addColumn<int>("closeAfterMs"); // -1: the server keeps it
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("handshakes");
    QTest::newRow("kept by both") << -1 << 0 << 1;
    QTest::newRow("closed by the server before the next call") << 100 << 400 << 2;
}

// A connection stays open after a call for the next one to the same peer; one that the
// peer closes meanwhile never fails the call that would have taken it.
void TestPeerClient::keptConnectionsCarryTheNextCall()
{
    QFETCH(int, closeAfterMs);
    QFETCH(int, pauseMs);
    QFETCH(int, handshakes);
    m_server->setCloseAfterAnswer(closeAfterMs);
    const auto client = makeClient(peerCallLimits(5s, 5s, 5s));

    for (int i = 0; i < 2; ++i) {
        const PeerCallOutcome outcome = PeerCallOutcome::of(client->post(url(), std::nullopt, QJsonObject{}));
        QVERIFY2(outcome.response, qPrintable(outcome.description));
        QTest::qWait(pauseMs);
    }
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->handshakes(), handshakes);
}

// Calls beyond six to one peer wait for one of the six to end; the clients that share
// connections share the six.
void TestPeerClient::sixCallsAtATimePerPeer()
{
    m_server->setBehaviour(Behaviour::neverAnswer);
    const auto first = makeClient(peerCallLimits(5s, 5s));
    PeerHttpClient second(*first, first->options());
    std::vector<std::shared_ptr<CancelToken>> tokens;
    std::vector<QCoro::Task<PeerResponse>> calls;
    for (int i = 0; i < 8; ++i) {
        tokens.push_back(std::make_shared<CancelToken>());
        PeerHttpClient &client = i % 2 == 0 ? *first : second;
        calls.push_back(client.post(url(), std::nullopt, QJsonObject{}, tokens.back()));
    }
    QTRY_COMPARE(m_server->requests().size(), 6);
    QTest::qWait(200);
    QCOMPARE(m_server->requests().size(), 6);

    tokens.front()->cancel();
    QTRY_COMPARE(m_server->requests().size(), 7);
    for (const auto &token : tokens)
        token->cancel();
    for (auto &call : calls)
        QCOMPARE(PeerCallOutcome::of(std::move(call)).clientError, Kind::cancelled);
}

void TestPeerClient::containerSlotsShareTheStoredIdentityAndOneCache()
{
    QTemporaryDir folder;
    auto persistence = std::make_shared<PersistenceService>(
        std::make_unique<SettingsStore>(folder.filePath(QStringLiteral("settings.json"))), QString(), false);
    persistence->writeString(SettingsKeys::key, m_clientContext.privateKey);
    persistence->writeString(SettingsKeys::cert, m_clientContext.certificate);
    persistence->writeString(SettingsKeys::fingerprint, m_clientContext.certificateHash);
    Container container({persistenceProvider.overrideWith(persistence)});

    QCOMPARE(container.read(securityContextProvider), m_clientContext);
    const HttpClients clients = container.read(httpClientsProvider);
    QCOMPARE(&container.read(httpClientsProvider).probeClient(), &clients.probeClient());

    QVERIFY(PeerCallOutcome::of(clients.requestClient().get(url(), std::nullopt)).response);
    QCOMPARE(m_server->requests().first().clientFingerprint, m_clientContext.certificateHash);
    // The handshake was recorded in the application's cache, whose lines reach the
    // network log.
    EndpointCache &cache = *container.read(endpointCacheProvider);
    QVERIFY(!cache.matchesObservedFingerprint("127.0.0.1", m_server->port(), otherFingerprint));
    const QList<LogEntry> log = container.read(networkLogProvider);
    QCOMPARE(log.size(), 1);
    QVERIFY(
        log.first().log.startsWith(QLatin1String("[TCP] Certificate fingerprint mismatch from 127.0.0.1")));
}

void TestPeerClient::describeRequestError_data()
{
    QTest::addColumn<int>("status"); // 0: not a refusal with a reply
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("text");
    const QByteArray json("application/json");
    QTest::newRow("message and code")
        << 409 << QByteArray(R"({"message":"No session","code":"SESSION_INVALID"})") << json
        << "[409/SESSION_INVALID] No session";
    QTest::newRow("message only") << 403 << QByteArray(R"({"message":"Pairing request declined"})") << json
                                  << "[403] Pairing request declined";
    QTest::newRow("text body") << 404 << QByteArray("Route not found") << QByteArray("text/plain")
                               << "[404] Route not found";
    QTest::newRow("JSON label on plain text")
        << 500 << QByteArray("Internal Server Error") << json << "[500] Internal Server Error";
    QTest::newRow("code that is not a text")
        << 400 << QByteArray(R"({"message":"x","code":5})") << json << "The peer answered with status 400";
    QTest::newRow("object without a message")
        << 400 << QByteArray(R"({"error":"x"})") << json << "The peer answered with status 400";
    QTest::newRow("JSON array") << 400 << QByteArray("[1]") << json << "The peer answered with status 400";
    QTest::newRow("no reply") << 0 << QByteArray("Connection refused") << QByteArray()
                              << "Connection refused";
}

void TestPeerClient::describeRequestError()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, text);
    if (status == 0)
        QCOMPARE(::describeRequestError(HttpClientError(Kind::connectionFailed, QString::fromUtf8(body))),
                 text);
    else
        QCOMPARE(::describeRequestError(HttpStatusError({status, body, contentType, {}})), text);
}

void TestPeerClient::apiUrl_data()
{
    QTest::addColumn<ApiRoute>("route");
    QTest::addColumn<QueryEntries>("query");
    QTest::addColumn<QString>("url");
    QTest::newRow("info") << ApiRoute::info << QueryEntries{}
                          << "https://192.168.1.20:41283/korvel/remote/info";
    QTest::newRow("upload with its query in order")
        << ApiRoute::upload << QueryEntries{{"sessionId", "a"}, {"fileId", "b"}, {"token", "c"}}
        << "https://192.168.1.20:41283/korvel/remote/upload?sessionId=a&fileId=b&token=c";
}

void TestPeerClient::apiUrl()
{
    QFETCH(ApiRoute, route);
    QFETCH(QueryEntries, query);
    QFETCH(QString, url);
    Device device;
    device.ip = QStringLiteral("192.168.1.20");
    device.port = 41283;
    QCOMPARE(deviceApiUrl(route, device, query), url);
    if (query.isEmpty())
        QCOMPARE(::apiUrl(route, device.ip, int(device.port)), url);
}

QTEST_GUILESS_MAIN(TestPeerClient)
#include "tst_peer_client.moc"
