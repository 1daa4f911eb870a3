#include "core/records/cancel_token.h"
#include "core/records/device.h"
#include "core/records/stored_security_context.h"
#include "net/client/api_url.h"
#include "net/client/connections_ahead.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_client_error.h"
#include "net/client/http_status_error.h"
#include "net/client/peer_http_client.h"
#include "net/client/peer_response_parser.h"
#include "net/client/streaming_peer_call.h"
#include "net/routes/json_reply.h"
#include "net/security/peer_tls_configuration.h"
#include "net/security/tls_identity.h"
#include "support/loopback_https_server.h"
#include "support/peer_call_outcome.h"
#include "support/silent_listener.h"
#include "support/test_http_server.h"
#include "support/test_identity.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Glintpane;

using namespace std::chrono_literals;
using Behaviour = LoopbackHttpsServer::Behaviour;
using Kind = HttpClientError::Kind;

Q_DECLARE_METATYPE(Kind)

namespace {

constexpr qint64 MiB = 1024 * 1024;
// Above the size from which a streamed body goes over a connection of its own.
constexpr qint64 largeBody = 16 * MiB + 12345;

// A body of the given size made up as it is read, never held whole: byte i is a
// function of i, so the receiver can check every byte and its place.
class PatternBody : public QIODevice
{
public:
    explicit PatternBody(qint64 size) : m_size(size) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }
    // Back to the start: a call sent once more reads the body again.
    bool seek(qint64 position) override
    {
        if (position != 0)
            return false;
        m_served = 0;
        return QIODevice::seek(0);
    }
    qint64 bytesServed() const { return m_served; }

    static QByteArray sha256(qint64 size)
    {
        PatternBody body(size);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (!body.atEnd())
            hash.addData(body.read(MiB));
        return hash.result();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 length = std::min(maxSize, m_size - m_served);
        if (length <= 0)
            return -1;
        for (qint64 i = 0; i < length; ++i)
            data[i] = char(((m_served + i) * 7) ^ ((m_served + i) >> 16));
        m_served += length;
        return length;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    qint64 m_served = 0;
};

// What the sink route of the real server saw of one request.
struct Sunk
{
    qint64 bytes = -1;
    QByteArray sha256;
    QString clientFingerprint;
    QByteArray contentType;
};

} // namespace

class TestStreamingPeerCall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void largeBodyArrivesWhole();
    void wrongPinWritesNothing();
    void earlyRefusalStopsTheBody();
    void stalledCallsEnd_data();
    void stalledCallsEnd();
    void repliesAreFramed_data();
    void repliesAreFramed();
    void aheadConnectionCarriesTheNextPost_data();
    void aheadConnectionCarriesTheNextPost();
    void aheadConnectionKeepsToItsPins();
    void waitingConnectionEnds_data();
    void waitingConnectionEnds();
    void waitingConnectionOfAKilledPeerEnds();
    void callAfterThePeerWasKilledReachesItsNewConnection_data();
    void callAfterThePeerWasKilledReachesItsNewConnection();
    void everyConnectionIsCheckedUnderItsIdentity();
    void connectionDroppedDuringItsHandshake();

private:
    PeerHttpClient client(const PeerHttpClientOptions &options = peerCallLimits(5s, 5s, 5s))
    {
        return PeerHttpClient(TlsIdentity::fromStored(TestIdentity::client().storedContext()), m_cache,
                              options);
    }
    void pin(quint16 port, const QString &fingerprint)
    {
        m_cache->pinTargetFingerprint(
            Device{.ip = QStringLiteral("127.0.0.1"), .port = port, .fingerprint = fingerprint});
    }
    // What a connection opened by hand presents, and the key of the server's endpoint.
    static QSslConfiguration clientTls()
    {
        return peerTlsConfiguration(TlsIdentity::fromStored(TestIdentity::client().storedContext()));
    }
    static QString loopbackKey(quint16 port)
    {
        return EndpointCache::endpointKey(QStringLiteral("127.0.0.1"), port);
    }
    static QUrl sinkUrl(quint16 port) { return QUrl(QStringLiteral("https://127.0.0.1:%1/sink").arg(port)); }
    PeerCallOutcome post(PeerHttpClient &client, quint16 port, const QString &path, PatternBody &body,
                         std::shared_ptr<CancelToken> token = {}, PeerHttpClient::Progress progress = {});

    std::shared_ptr<EndpointCache> m_cache;
};

void TestStreamingPeerCall::init()
{
    m_cache = std::make_shared<EndpointCache>();
}

PeerCallOutcome TestStreamingPeerCall::post(PeerHttpClient &client, quint16 port, const QString &path,
                                            PatternBody &body, std::shared_ptr<CancelToken> token,
                                            PeerHttpClient::Progress progress)
{
    const QUrl url(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path));
    const PeerHttpClient::Headers headers{{"Content-Type", "application/octet-stream"},
                                          {"Content-Length", QByteArray::number(body.size())}};
    return PeerCallOutcome::of(
        client.postStream(url, std::nullopt, &body, headers, std::move(token), std::move(progress)));
}

void TestStreamingPeerCall::largeBodyArrivesWhole()
{
    Sunk sunk;
    HttpRouter router;
    router.add("POST", QStringLiteral("/sink"), [&sunk](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 bytes = 0;
        while (std::optional<QByteArray> chunk = co_await request.readBodyChunk()) {
            hash.addData(*chunk);
            bytes += chunk->size();
        }
        sunk = {bytes, hash.result(), request.peerFingerprint(), request.header("content-type").value_or("")};
        co_return jsonReply(200);
    });
    const auto server = startTestServer(std::move(router));
    Device target{.ip = QStringLiteral("127.0.0.1"),
                  .port = server->port(),
                  .fingerprint = TestIdentity::server().fingerprint};
    m_cache->pinTargetFingerprint(target);
    PatternBody body(largeBody);
    qint64 lastSent = 0;
    int reports = 0;
    // Generous limits: 16 MiB through TLS take a while in the sanitizer build on a busy
    // machine.
    PeerHttpClient peers = client(peerCallLimits(5s, 120s, 120s));

    const PeerCallOutcome outcome = post(peers, server->port(), QStringLiteral("/sink?fileId=a%20b"), body,
                                         {}, [&](qint64 sent, qint64 total) {
                                             QVERIFY(sent >= lastSent);
                                             QCOMPARE(total, largeBody);
                                             lastSent = sent;
                                             ++reports;
                                         });

    QVERIFY2(outcome.response, qPrintable(outcome.description));
    QCOMPARE(outcome.response->status, 200);
    QVERIFY(outcome.response->isJson());
    QCOMPARE(sunk.bytes, largeBody);
    QCOMPARE(sunk.sha256, PatternBody::sha256(largeBody));
    QCOMPARE(sunk.clientFingerprint, TestIdentity::client().fingerprint);
    QCOMPARE(sunk.contentType, QByteArray("application/octet-stream"));
    QCOMPARE(lastSent, largeBody);
    QVERIFY(reports > 1); // reported as the bytes went out, not once at the end
}

void TestStreamingPeerCall::wrongPinWritesNothing()
{
    LoopbackHttpsServer server(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    Device target{.ip = QStringLiteral("127.0.0.1"),
                  .port = server.port(),
                  .fingerprint = TestIdentity::client().fingerprint}; // not the server's
    m_cache->pinTargetFingerprint(target);
    PatternBody body(largeBody);
    PeerHttpClient peers = client();

    const PeerCallOutcome outcome = post(peers, server.port(), QStringLiteral("/sink"), body);

    QCOMPARE(outcome.clientError, Kind::certificateRefused);
    QVERIFY(outcome.description.contains(TestIdentity::server().fingerprint));
    QCOMPARE(server.handshakes(), 0); // the handshake failed on this side
    QCOMPARE(server.bytesReceived(), 0);
    QCOMPARE(body.bytesServed(), 0);
    QCOMPARE(m_cache->observedFingerprint("127.0.0.1", server.port()), TestIdentity::server().fingerprint);
}

// The way the upload route refuses a file: at once, without reading the body.
void TestStreamingPeerCall::earlyRefusalStopsTheBody()
{
    HttpRouter router;
    router.add("POST", QStringLiteral("/refuse"), [](HttpRequest &) -> QCoro::Task<HttpResponse> {
        co_return jsonReply(403, QStringLiteral("Invalid token"), QStringLiteral("TOKEN_INVALID"));
    });
    const auto server = startTestServer(std::move(router));
    const qint64 size = 512 * MiB;
    PatternBody body(size);
    PeerHttpClient peers = client();

    const PeerCallOutcome outcome = post(peers, server->port(), QStringLiteral("/refuse"), body);

    QVERIFY2(outcome.refusal, qPrintable(outcome.description));
    QCOMPARE(outcome.refusal->status, 403);
    QVERIFY(outcome.refusal->isJson());
    QCOMPARE(outcome.description, QStringLiteral("[403/TOKEN_INVALID] Invalid token"));
    QVERIFY2(body.bytesServed() < size / 4, qPrintable(QString::number(body.bytesServed())));
}

void TestStreamingPeerCall::stalledCallsEnd_data()
{
    QTest::addColumn<int>("server"); // -1: a listener that never speaks TLS; else a Behaviour
    // Only the phase that a row waits to run out has a short deadline: on a loaded machine
    // the handshake alone can take longer than 200 ms.
    QTest::addColumn<int>("connectMs");
    QTest::addColumn<int>("sendMs");
    QTest::addColumn<bool>("cancelMidBody");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no TLS") << -1 << 200 << 10000 << false << Kind::connectTimeout
                            << "Connecting to 127.0.0.1:%1 timed out after 200 ms";
    QTest::newRow("body never read") << int(Behaviour::stopReading) << 30000 << 300 << false
                                     << Kind::sendTimeout
                                     << "Sending the request to 127.0.0.1:%1 timed out after 300 ms";
    QTest::newRow("no reply") << int(Behaviour::neverAnswer) << 30000 << 10000 << false
                              << Kind::receiveTimeout
                              << "Receiving the reply from 127.0.0.1:%1 timed out after 400 ms";
    QTest::newRow("cancelled mid-body") << int(Behaviour::neverAnswer) << 30000 << 10000 << true
                                        << Kind::cancelled << "The request was cancelled";
}

void TestStreamingPeerCall::stalledCallsEnd()
{
    QFETCH(int, server);
    QFETCH(int, connectMs);
    QFETCH(int, sendMs);
    QFETCH(bool, cancelMidBody);
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    SilentListener silent;
    LoopbackHttpsServer https(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    quint16 port = silent.serverPort();
    if (server >= 0) {
        https.setBehaviour(Behaviour(server));
        port = https.port();
    }
    const qint64 size = cancelMidBody ? 256 * MiB : largeBody;
    PatternBody body(size);
    const auto token = std::make_shared<CancelToken>();
    PeerHttpClient peers = client(
        peerCallLimits(std::chrono::milliseconds(connectMs), std::chrono::milliseconds(sendMs), 400ms));
    qint64 sentWhenCancelled = -1;

    const PeerCallOutcome outcome =
        post(peers, port, QStringLiteral("/sink"), body, token, [&](qint64 sent, qint64) {
            if (cancelMidBody && sent >= 4 * MiB && sentWhenCancelled < 0) {
                sentWhenCancelled = sent;
                QTimer::singleShot(0, token.get(), &CancelToken::cancel);
            }
        });

    QVERIFY2(outcome.clientError, qPrintable(outcome.description));
    QCOMPARE(*outcome.clientError, kind);
    QCOMPARE(outcome.description, message.contains(u'%') ? message.arg(port) : message);
    if (cancelMidBody) {
        QVERIFY(sentWhenCancelled > 0);
        QVERIFY2(body.bytesServed() < size / 4, qPrintable(QString::number(body.bytesServed())));
    }
}

void TestStreamingPeerCall::repliesAreFramed_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("closed"); // the connection ends after the bytes
    QTest::addColumn<int>("status");  // 0: not a reply
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("content length, more after it")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}"
                      "HTTP/1.1 500 Later\r\n\r\n")
        << false << 200 << QByteArray("{}") << QByteArray("application/json");
    QTest::newRow("chunked with a trailer")
        << QByteArray(
               "HTTP/1.1 409 Conflict\r\ncontent-type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
               "4\r\nNo s\r\n6\r\nession\r\n0\r\nX-Trailer: content-type\r\n\r\n")
        << false << 409 << QByteArray("No session") << QByteArray("text/plain");
    QTest::newRow("until the connection closes") << QByteArray("HTTP/1.1 200 OK\r\n\r\nrest of it") << true
                                                 << 200 << QByteArray("rest of it") << QByteArray();
    QTest::newRow("interim reply first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n") << false << 204
        << QByteArray() << QByteArray();
    QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc") << true << 0
                               << QByteArray() << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << false << 0 << QByteArray()
                              << QByteArray();
    QTest::newRow("head too large") << QByteArray("HTTP/1.1 200 OK\r\nX-Filler: " +
                                                  QByteArray(PeerResponseParser::maxHeadBytes, 'a'))
                                    << false << 0 << QByteArray() << QByteArray();
    QTest::newRow("declared body too large")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: " +
                      QByteArray::number(PeerResponseParser::maxBodyBytes + 1) + "\r\n\r\n")
        << false << 0 << QByteArray() << QByteArray();
    QByteArray chunks = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (qsizetype sent = 0; sent <= PeerResponseParser::maxBodyBytes; sent += MiB)
        chunks += "100000\r\n" + QByteArray(MiB, 'c') + "\r\n";
    QTest::newRow("chunked body too large") << chunks << false << 0 << QByteArray() << QByteArray();
}

void TestStreamingPeerCall::repliesAreFramed()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, closed);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    // Whole, and in small pieces as a slow connection hands them over.
    for (const qsizetype piece : {stream.size(), std::max<qsizetype>(5, stream.size() / 64)}) {
        PeerResponseParser parser;
        for (qsizetype at = 0; at < stream.size(); at += piece)
            parser.feed(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
        if (closed)
            parser.finish();
        if (status == 0) {
            QVERIFY(parser.failure());
            QVERIFY(!parser.isComplete());
            continue;
        }
        QVERIFY2(!parser.failure(), qPrintable(parser.failure().value_or(QString())));
        QVERIFY(parser.isComplete());
        QCOMPARE(parser.response().status, status);
        QCOMPARE(parser.response().body, body);
        QCOMPARE(parser.response().contentType, contentType);
    }
}

void TestStreamingPeerCall::aheadConnectionCarriesTheNextPost_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("afterHandshake"); // else the post comes while it still runs
    QTest::newRow("small body, connection ready") << 64 * 1024LL << true;
    QTest::newRow("large body, connection ready") << 3 * MiB + 17 << true;
    QTest::newRow("small body, during the handshake") << 64 * 1024LL << false;
    QTest::newRow("large body, during the handshake") << 3 * MiB + 17 << false;
}

void TestStreamingPeerCall::aheadConnectionCarriesTheNextPost()
{
    QFETCH(qint64, size);
    QFETCH(bool, afterHandshake);
    LoopbackHttpsServer server(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    pin(server.port(), TestIdentity::server().fingerprint);
    PeerHttpClient peers = client(peerCallLimits(5s, 60s, 60s));

    peers.openAhead(sinkUrl(server.port()), std::nullopt);
    if (afterHandshake) {
        QTRY_COMPARE(server.handshakes(), 1);
        QTest::qWait(50); // it waits idle, with no time-out running
    }
    PatternBody body(size);
    const PeerCallOutcome outcome = post(peers, server.port(), QStringLiteral("/sink"), body);

    QVERIFY2(outcome.response, qPrintable(outcome.description));
    QCOMPARE(outcome.response->status, 200);
    QCOMPARE(server.handshakes(), 1);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().at(0).body.size(), size);
    QCOMPARE(QCryptographicHash::hash(server.requests().at(0).body, QCryptographicHash::Sha256),
             PatternBody::sha256(size));
    QCOMPARE(server.requests().at(0).clientFingerprint, TestIdentity::client().fingerprint);

    // Taken once: the next call makes a connection of its own.
    PatternBody again(size);
    const PeerCallOutcome next = post(peers, server.port(), QStringLiteral("/sink"), again);
    QVERIFY2(next.response, qPrintable(next.description));
    QCOMPARE(server.handshakes(), 2);
}

// A connection is checked under the pins of the moment it was opened; a call made
// under other pins never goes over it.
void TestStreamingPeerCall::aheadConnectionKeepsToItsPins()
{
    LoopbackHttpsServer server(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    PeerHttpClient peers = client();

    // Opened under one pin; the endpoint then also expects another device: the call goes
    // over a connection checked under the pins it was made under.
    pin(server.port(), TestIdentity::server().fingerprint);
    peers.openAhead(sinkUrl(server.port()), std::nullopt);
    QTRY_COMPARE(server.handshakes(), 1);
    pin(server.port(), TestIdentity::client().fingerprint);
    PatternBody first(64 * 1024);
    const PeerCallOutcome outcome = post(peers, server.port(), QStringLiteral("/sink"), first);
    QVERIFY2(outcome.response, qPrintable(outcome.description));
    QCOMPARE(server.handshakes(), 2);
    QCOMPARE(server.requests().size(), 1);

    // Opened under a wrong pin: refused in its handshake, before the server saw any of it,
    // and forgotten; a call made once the right pin is known gets through on a connection
    // of its own.
    LoopbackHttpsServer other(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    pin(other.port(), TestIdentity::client().fingerprint);
    peers.openAhead(sinkUrl(other.port()), std::nullopt);
    QTest::qWait(200);
    QCOMPARE(other.handshakes(), 0);
    pin(other.port(), TestIdentity::server().fingerprint);
    PatternBody accepted(64 * 1024);
    const PeerCallOutcome through = post(peers, other.port(), QStringLiteral("/sink"), accepted);
    QVERIFY2(through.response, qPrintable(through.description));
    QCOMPARE(other.requests().size(), 1);
    QCOMPARE(other.handshakes(), 1);
}

void TestStreamingPeerCall::waitingConnectionEnds_data()
{
    QTest::addColumn<bool>("peerCloses"); // else nobody takes it in time
    QTest::newRow("the peer closes it") << true;
    QTest::newRow("kept too long") << false;
}

void TestStreamingPeerCall::waitingConnectionEnds()
{
    QFETCH(bool, peerCloses);
    HttpRouter router;
    router.add("POST", QStringLiteral("/sink"), [](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        while (co_await request.readBodyChunk()) {
        }
        co_return jsonReply(200);
    });
    HttpServerLimits limits;
    if (peerCloses)
        limits.idleTimeout = 200ms;
    const auto server = startTestServer(std::move(router), limits);
    pin(server->port(), TestIdentity::server().fingerprint);
    const QSslConfiguration tls = clientTls();
    const QString key = loopbackKey(server->port());
    ConnectionsAhead ahead(peerCloses ? 60s : 300ms);

    ahead.open(tls, peerCallLimits(5s, 5s, 5s), *m_cache, key, m_cache->expectedFingerprints(key),
               QStringLiteral("127.0.0.1"), server->port());
    QCOMPARE(ahead.waitingCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(ahead.waitingCount(), 0, 10000);
    QVERIFY(!ahead.take(key, m_cache->expectedFingerprints(key)));

    // A new one opened afterwards carries a call.
    ahead.open(tls, peerCallLimits(5s, 5s, 5s), *m_cache, key, m_cache->expectedFingerprints(key),
               QStringLiteral("127.0.0.1"), server->port());
    StreamingPeerCall *connection = ahead.take(key, m_cache->expectedFingerprints(key));
    QVERIFY(connection);
    QCOMPARE(ahead.waitingCount(), 0);
    PatternBody body(3 * MiB);
    StreamingPeerCall::Request request{sinkUrl(server->port()), {}, &body, body.size()};
    const PeerCallOutcome outcome =
        PeerCallOutcome::of(StreamingPeerCall::postOn(connection, std::move(request), {}, {}));
    QVERIFY2(outcome.response, qPrintable(outcome.description));
}

// A peer whose process is killed says no TLS goodbye: its connections end with a bare
// close, which a waiting connection must notice on its own.
void TestStreamingPeerCall::waitingConnectionOfAKilledPeerEnds()
{
    LoopbackHttpsServer server(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    pin(server.port(), TestIdentity::server().fingerprint);
    const QSslConfiguration tls = clientTls();
    const QString key = loopbackKey(server.port());
    ConnectionsAhead ahead(60s);
    ahead.open(tls, peerCallLimits(5s, 5s, 5s), *m_cache, key, m_cache->expectedFingerprints(key),
               QStringLiteral("127.0.0.1"), server.port());
    QTRY_COMPARE(server.handshakes(), 1);

    server.dropConnections();
    QTRY_COMPARE_WITH_TIMEOUT(ahead.waitingCount(), 0, 10000);
    QVERIFY(!ahead.take(key, m_cache->expectedFingerprints(key)));
}

void TestStreamingPeerCall::callAfterThePeerWasKilledReachesItsNewConnection_data()
{
    QTest::addColumn<bool>("openedAhead"); // else kept after a call
    QTest::addColumn<qint64>("size");
    QTest::newRow("kept, small body") << false << 64 * 1024LL;
    QTest::newRow("opened ahead, small body") << true << 64 * 1024LL;
    QTest::newRow("opened ahead, large body") << true << 3 * MiB + 17;
}

// The call comes before the waiting connection has seen the close: it goes out on the dead
// connection, fails there before any reply, and is sent once more, whole, on a new one;
// it does not wait out its time for a reply on the dead one.
void TestStreamingPeerCall::callAfterThePeerWasKilledReachesItsNewConnection()
{
    QFETCH(bool, openedAhead);
    QFETCH(qint64, size);
    LoopbackHttpsServer server(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    pin(server.port(), TestIdentity::server().fingerprint);
    PeerHttpClient peers = client(peerCallLimits(5s, 10s, 10s));
    if (openedAhead) {
        peers.openAhead(sinkUrl(server.port()), std::nullopt);
    } else {
        PatternBody first(size);
        const PeerCallOutcome outcome = post(peers, server.port(), QStringLiteral("/sink"), first);
        QVERIFY2(outcome.response, qPrintable(outcome.description));
    }
    QTRY_COMPARE(server.handshakes(), 1);
    const qsizetype before = server.requests().size();

    server.dropConnections();
    PatternBody body(size);
    const PeerCallOutcome outcome = post(peers, server.port(), QStringLiteral("/sink"), body);

    QVERIFY2(outcome.response, qPrintable(outcome.description));
    QCOMPARE(outcome.response->status, 200);
    QCOMPARE(server.handshakes(), 2);
    QCOMPARE(server.requests().size(), before + 1);
    QCOMPARE(QCryptographicHash::hash(server.requests().last().body, QCryptographicHash::Sha256),
             PatternBody::sha256(size));
}

// Connections share what they can of their TLS set-up; every one still does a full
// handshake in which the peer's certificate is checked, and shows the identity of the
// client that made it.
void TestStreamingPeerCall::everyConnectionIsCheckedUnderItsIdentity()
{
    struct Step
    {
        const TestIdentity *identity;
        const TestIdentity *pinned;
        bool accepted;
    };
    const TestIdentity &client = TestIdentity::client();
    const TestIdentity &server = TestIdentity::server();
    const Step steps[] = {{&client, &server, true},
                          {&server, &server, true},
                          {&client, &client, false},
                          {&client, &server, true}};
    LoopbackHttpsServer https(TlsIdentity::fromStored(server.storedContext()));
    int handshakes = 0;
    for (const Step &step : steps) {
        // Pins add up per endpoint: each step starts from a cache that knows only its own.
        m_cache = std::make_shared<EndpointCache>();
        pin(https.port(), step.pinned->fingerprint);
        PeerHttpClient peers(TlsIdentity::fromStored(step.identity->storedContext()), m_cache,
                             peerCallLimits(5s, 5s, 5s));
        peers.openAhead(sinkUrl(https.port()), std::nullopt);
        PatternBody body(64 * 1024);
        const PeerCallOutcome outcome = post(peers, https.port(), QStringLiteral("/sink"), body);
        if (!step.accepted) {
            QVERIFY2(!outcome.response, qPrintable(outcome.description));
            QCOMPARE(outcome.clientError, Kind::certificateRefused);
            QCOMPARE(body.bytesServed(), 0);
            QCOMPARE(https.handshakes(), handshakes);
            continue;
        }
        QVERIFY2(outcome.response, qPrintable(outcome.description));
        QCOMPARE(https.handshakes(), ++handshakes);
        QCOMPARE(https.requests().last().clientFingerprint, step.identity->fingerprint);
        QCOMPARE(outcome.response->peerFingerprint, server.fingerprint);
    }
}

// A handshake's steps run on a worker: a connection dropped at any moment of its
// handshake goes without touching what is gone, and the next call gets through.
void TestStreamingPeerCall::connectionDroppedDuringItsHandshake()
{
    LoopbackHttpsServer server(TlsIdentity::fromStored(TestIdentity::server().storedContext()));
    pin(server.port(), TestIdentity::server().fingerprint);
    const QSslConfiguration tls = clientTls();
    const QString key = loopbackKey(server.port());
    for (const int waitMs : {0, 1, 2, 3, 5, 8, 13, 21}) {
        auto ahead = std::make_unique<ConnectionsAhead>(60s);
        ahead->open(tls, peerCallLimits(5s, 5s, 5s), *m_cache, key, m_cache->expectedFingerprints(key),
                    QStringLiteral("127.0.0.1"), server.port());
        QTest::qWait(waitMs);
        ahead.reset();
    }
    QTest::qWait(100);
    PeerHttpClient peers = client();
    peers.openAhead(sinkUrl(server.port()), std::nullopt);
    PatternBody body(64 * 1024);
    const PeerCallOutcome outcome = post(peers, server.port(), QStringLiteral("/sink"), body);
    QVERIFY2(outcome.response, qPrintable(outcome.description));
    QCOMPARE(server.requests().size(), 1);
}

QTEST_GUILESS_MAIN(TestStreamingPeerCall)
#include "tst_streaming_peer_call.moc"
