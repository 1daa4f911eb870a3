#include "net/http/http_error.h"
#include "net/http/http_server.h"
#include "net/http/peer_address_text.h"
#include "net/routes/json_reply.h"
#include "net/routes/read_body_limited.h"
#include "support/gate.h"
#include "support/raw_tls_client.h"
#include "support/test_http_server.h"
#include "support/wait_until.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

struct ClientReply
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// A call through Qt's own client, as peers make them (HTTP/2 left allowed, so the
// server's ALPN choice is what keeps the exchange on HTTP/1.1).
ClientReply call(quint16 port, const QByteArray &method, const QString &pathAndQuery,
                 const QByteArray &body = {}, const TestIdentity *identity = &TestIdentity::client(),
                 const HttpHeaders &headers = {})
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(pathAndQuery)));
    QSslConfiguration tls = request.sslConfiguration();
    if (identity) {
        tls.setLocalCertificate(identity->certificate);
        tls.setPrivateKey(identity->key);
    }
    request.setSslConfiguration(tls);
    for (const auto &[name, value] : headers) {
        request.setRawHeader(name, value);
    }
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
    if (!waitUntil([reply] { return reply->isFinished(); }, 10000)) {
        return {};
    }
    ClientReply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                       reply->error()};
    delete reply;
    return result;
}

QCoro::Task<HttpResponse> answerOk(HttpRequest &)
{
    co_return HttpResponse::text(200, QStringLiteral("ok"));
}

QCoro::Task<HttpResponse> answerJsonLength(HttpRequest &request)
{
    const std::optional<QString> text = co_await readBodyLimited(request);
    if (!text) {
        co_return jsonReply(413, QStringLiteral("Request body too large"));
    }
    co_return HttpResponse::text(200, QString::number(text->size()));
}

HttpRouter basicRouter()
{
    HttpRouter router;
    router.add("GET", QStringLiteral("/ok"), &answerOk);
    router.add("POST", QStringLiteral("/json"), &answerJsonLength);
    return router;
}

// What a handler that pauses after the first piece of a body has read; shared with the
// handler, which may outlive the test function when a check fails.
struct PausedBodyProgress
{
    Gate gate;
    qsizetype received = 0;
    bool paused = false;
};

// Reads one piece, waits for the gate, then reads the rest and answers its size.
QCoro::Task<HttpResponse> readPausedBody(std::shared_ptr<PausedBodyProgress> progress, HttpRequest &request)
{
    std::optional<QByteArray> chunk = co_await request.readBodyChunk();
    progress->received += chunk->size();
    progress->paused = true;
    co_await qCoro(&progress->gate, &Gate::opened);
    while ((chunk = co_await request.readBodyChunk())) {
        progress->received += chunk->size();
    }
    co_return HttpResponse::text(200, QString::number(progress->received));
}

} // namespace

class TestHttpServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsStopsAndRestarts();
    void keepsConnectionsAlive();
    void answersPipelinedRequestsInOrder();
    void routes_data();
    void routes();
    void handlersSeeTheRequest_data();
    void handlersSeeTheRequest();
    void mapsPeerAddresses_data();
    void mapsPeerAddresses();
    void limitsJsonBodies_data();
    void limitsJsonBodies();
    void refusesLongBodiesEarly_data();
    void refusesLongBodiesEarly();
    void streamsBodiesWithBackPressure();
    void answersLater();
    void dropsTheReplyToAClientThatLeft_data();
    void dropsTheReplyToAClientThatLeft();
};

void TestHttpServer::startsStopsAndRestarts()
{
    HttpServer server(TestIdentity::server().certificate, TestIdentity::server().key, basicRouter());
    QVERIFY(!server.isListening());
    QCOMPARE(server.port(), 0);

    const quint16 port = server.start(QHostAddress::LocalHost, 0);
    QVERIFY(port != 0);
    QCOMPARE(server.port(), port);
    QVERIFY(server.isListening());
    QVERIFY_THROWS_EXCEPTION(HttpError, server.start(QHostAddress::LocalHost, 0));
    QCOMPARE(server.port(), port);

    HttpServer rival(TestIdentity::server().certificate, TestIdentity::server().key, basicRouter());
    try {
        rival.start(QHostAddress::LocalHost, port);
        QFAIL("a second server bound a port in use");
    } catch (const HttpError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith("Failed to create server socket: "), e.what());
    }
    QVERIFY(!rival.isListening());
    QCOMPARE(call(port, "GET", "/ok").status, 200);

    server.stop();
    QVERIFY(!server.isListening());
    RawTlsClient refused;
    QVERIFY(!refused.connectTo(port));
    server.stop(); // stopping a stopped server is fine

    QCOMPARE(server.start(QHostAddress::LocalHost, port), port);
    QCOMPARE(call(port, "GET", "/ok").status, 200);
}

void TestHttpServer::keepsConnectionsAlive()
{
    int served = 0;
    HttpRouter router = basicRouter();
    router.add("GET", "/count", [&](HttpRequest &) -> QCoro::Task<HttpResponse> {
        co_return HttpResponse::text(200, QString::number(++served));
    });
    auto server = startTestServer(std::move(router));
    RawTlsClient client;
    QVERIFY(client.connectTo(server->port()));

    client.send(rawRequest("POST", "/json", "{\"a\":1}"));
    std::optional<RawResponse> first = client.readResponse();
    QVERIFY(first);
    QCOMPARE(first->status, 200);
    QCOMPARE(first->headers.value("connection"), "keep-alive");
    for (int i = 1; i <= 2; ++i) {
        client.send(rawRequest("GET", "/count"));
        const std::optional<RawResponse> next = client.readResponse();
        QVERIFY(next);
        QCOMPARE(next->body, QByteArray::number(i));
    }
    QVERIFY(client.isConnected());
}

void TestHttpServer::answersPipelinedRequestsInOrder()
{
    HttpRouter router = basicRouter();
    router.add("GET", "/slow", [](HttpRequest &) -> QCoro::Task<HttpResponse> {
        co_await QCoro::sleepFor(100ms);
        co_return HttpResponse::text(200, "slow");
    });
    auto server = startTestServer(std::move(router));
    RawTlsClient client;
    QVERIFY(client.connectTo(server->port()));

    client.send(rawRequest("GET", "/slow") + rawRequest("POST", "/json", "[]") + rawRequest("GET", "/ok"));
    QCOMPARE(client.readResponse()->body, "slow");
    QCOMPARE(client.readResponse()->body, "2");
    QCOMPARE(client.readResponse()->body, "ok");
}

void TestHttpServer::routes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("known route") << QByteArray("GET") << QByteArray("/ok") << 200 << QByteArray("ok");
    QTest::newRow("other method") << QByteArray("POST") << QByteArray("/ok") << 404
                                  << QByteArray("Route not found");
    QTest::newRow("unknown path") << QByteArray("GET") << QByteArray("/nope") << 404
                                  << QByteArray("Route not found");
    QTest::newRow("trailing slash") << QByteArray("GET") << QByteArray("/ok/") << 404
                                    << QByteArray("Route not found");
    QTest::newRow("query kept apart")
        << QByteArray("GET") << QByteArray("/ok?x=/nope") << 200 << QByteArray("ok");
    QTest::newRow("throws at once") << QByteArray("GET") << QByteArray("/throw") << 500
                                    << QByteArray("Internal Server Error");
    QTest::newRow("throws after a wait")
        << QByteArray("GET") << QByteArray("/throw-later") << 500 << QByteArray("Internal Server Error");
}

void TestHttpServer::routes()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    HttpRouter router = basicRouter();
    router.add("GET", "/throw", [](HttpRequest &) -> QCoro::Task<HttpResponse> {
        throw std::runtime_error("handler failed");
        co_return HttpResponse();
    });
    router.add("GET", "/throw-later", [](HttpRequest &) -> QCoro::Task<HttpResponse> {
        co_await QCoro::sleepFor(10ms);
        throw std::runtime_error("handler failed later");
    });
    auto server = startTestServer(std::move(router));
    RawTlsClient client;
    QVERIFY(client.connectTo(server->port()));

    for (int round = 0; round < 2; ++round) { // the server keeps serving the same connection
        client.send(rawRequest(method, path));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QTEST(response->status, "status");
        QTEST(response->body, "body");
        QCOMPARE(response->headers.value("content-type"), "text/plain; charset=utf-8");
    }
}

void TestHttpServer::handlersSeeTheRequest_data()
{
    QTest::addColumn<bool>("withCertificate");
    QTest::newRow("client certificate") << true;
    QTest::newRow("no certificate") << false;
}

void TestHttpServer::handlersSeeTheRequest()
{
    QFETCH(bool, withCertificate);
    std::optional<QString> deviceId, announce, missing;
    std::optional<QByteArray> header;
    QString address, fingerprint;
    QSslCertificate certificate;
    HttpRouter router;
    router.add("GET", "/korvel/remote/info", [&](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        deviceId = request.queryValue(u"deviceId");
        announce = request.queryValue(u"announce");
        missing = request.queryValue(u"token");
        header = request.header("X-TEST");
        address = request.peerAddress();
        fingerprint = request.peerFingerprint();
        certificate = request.peerCertificate();
        co_return HttpResponse::text(200, "seen");
    });
    auto server = startTestServer(std::move(router));

    const ClientReply reply =
        call(server->port(), "GET", "/korvel/remote/info?deviceId=ab%2Bc%20d&announce", {},
             withCertificate ? &TestIdentity::client() : nullptr, {{"X-Test", "value 1"}});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, "seen");
    QCOMPARE(deviceId, std::optional<QString>("ab+c d"));
    QCOMPARE(announce, std::optional<QString>(""));
    QCOMPARE(missing, std::nullopt);
    QCOMPARE(header, std::optional<QByteArray>("value 1"));
    QCOMPARE(address, "127.0.0.1");
    if (withCertificate) {
        QCOMPARE(certificate, TestIdentity::client().certificate);
        QCOMPARE(fingerprint, TestIdentity::client().fingerprint);
        QVERIFY(fingerprint != TestIdentity::server().fingerprint);
    } else {
        QVERIFY(certificate.isNull());
        QCOMPARE(fingerprint, QString());
    }
}

void TestHttpServer::mapsPeerAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    QTest::newRow("ipv4") << "192.168.1.20"
                          << "192.168.1.20";
    QTest::newRow("ipv4 through ipv6") << "::ffff:192.168.1.20"
                                       << "192.168.1.20";
    QTest::newRow("ipv6") << "fe80::1"
                          << "fe80::1";
}

void TestHttpServer::mapsPeerAddresses()
{
    QFETCH(QString, address);
    QTEST(peerAddressText(QHostAddress(address)), "text");
}

void TestHttpServer::limitsJsonBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");

    const QByteArray tooLarge = "{\"message\":\"Request body too large\"}";
    QTest::newRow("empty") << QByteArray() << 200 << QByteArray("0");
    QTest::newRow("utf-8 text") << QByteArray("\"h\xc3\xa9llo\"") << 200 << QByteArray("7");
    QTest::newRow("exactly the limit") << QByteArray(kMaxJsonBodyBytes, 'a') << 200 << QByteArray("65536");
    QTest::newRow("one byte over") << QByteArray(kMaxJsonBodyBytes + 1, 'a') << 413 << tooLarge;
    QTest::newRow("far over") << QByteArray(1 << 20, 'a') << 413 << tooLarge;
    QTest::newRow("malformed utf-8") << QByteArray("\"\xc3\x28\"") << 500
                                     << QByteArray("Internal Server Error");
}

// Through Qt's client, which sends the whole body even when the reply comes first: the
// refusal must still reach it, not a reset connection.
void TestHttpServer::limitsJsonBodies()
{
    QFETCH(QByteArray, body);
    auto server = startTestServer(basicRouter());
    const ClientReply reply = call(server->port(), "POST", "/json", body);
    QTEST(reply.status, "status");
    QTEST(reply.body, "reply");
}

void TestHttpServer::refusesLongBodiesEarly_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("declared one over, nothing sent")
        << QByteArray("content-length: 65537\r\n") << QByteArray();
    QTest::newRow("declared 1 GB, nothing sent")
        << QByteArray("content-length: 1073741824\r\n") << QByteArray();
    QTest::newRow("declared 1 GB, some sent")
        << QByteArray("content-length: 1073741824\r\n") << QByteArray(300'000, 'x');
    QByteArray chunked;
    for (int i = 0; i < 20; ++i) {
        chunked += "1000\r\n" + QByteArray(0x1000, 'c') + "\r\n";
    }
    QTest::newRow("chunked, no length") << QByteArray("transfer-encoding: chunked\r\n") << chunked;
}

void TestHttpServer::refusesLongBodiesEarly()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, sent);
    qsizetype bodyRead = 0;
    HttpRouter router = basicRouter();
    router.add("POST", "/json-counted", [&](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        const std::optional<QString> text = co_await readBodyLimited(request);
        bodyRead = text ? text->size() : -1;
        co_return jsonReply(413, QStringLiteral("Request body too large"));
    });
    auto server = startTestServer(std::move(router), HttpServerLimits{.lingerTimeout = 200ms});
    RawTlsClient client;
    QVERIFY(client.connectTo(server->port()));

    client.send("POST /json-counted HTTP/1.1\r\nhost: x\r\n" + head + "\r\n" + sent);
    const std::optional<RawResponse> response = client.readResponse();
    QVERIFY(response);
    QCOMPARE(response->status, 413);
    QCOMPARE(response->headers.value("connection"), "close");
    QCOMPARE(bodyRead, -1);
    QVERIFY(client.waitForDisconnected());
}

void TestHttpServer::streamsBodiesWithBackPressure()
{
    constexpr qsizetype kBodySize = 48 << 20;
    const HttpServerLimits limits;
    const auto progress = std::make_shared<PausedBodyProgress>();
    HttpRouter router = basicRouter();
    router.add("POST", "/upload",
               [progress](HttpRequest &request) { return readPausedBody(progress, request); });
    auto server = startTestServer(std::move(router), limits);
    RawTlsClient client;
    QVERIFY(client.connectTo(server->port()));

    client.stream(rawRequest("POST", "/upload", QByteArray(kBodySize, 'u')));
    QVERIFY(waitUntil([&] { return progress->paused; }));
    waitUntil([] { return false; }, 500); // time enough to drain the body if the server kept reading
    QVERIFY2(progress->received <= limits.bodyBufferBytes + 32 * 1024,
             qPrintable(QString::number(progress->received)));
    QVERIFY2(client.unsentBytes() > kBodySize / 2, "the server went on reading while its handler was paused");

    progress->gate.open();
    // Generous: 48 MiB through TLS take a while in the sanitizer build on a busy machine.
    const std::optional<RawResponse> response = client.readResponse(120000);
    QVERIFY(response);
    QCOMPARE(response->body, QByteArray::number(kBodySize));
    client.send(rawRequest("GET", "/ok")); // and the connection goes on
    QCOMPARE(client.readResponse()->body, "ok");
}

void TestHttpServer::answersLater()
{
    HttpRouter router;
    router.add("POST", "/pair", [](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        const std::optional<QString> body = co_await readBodyLimited(request);
        co_await QCoro::sleepFor(300ms);
        co_return jsonReply(200, std::nullopt, std::nullopt, QJsonObject{{"echo", *body}});
    });
    auto server = startTestServer(std::move(router));
    const ClientReply reply = call(server->port(), "POST", "/pair", "later");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, "{\"echo\":\"later\"}");
}

void TestHttpServer::dropsTheReplyToAClientThatLeft_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("waiting, no body") << rawRequest("GET", "/hold");
    QTest::newRow("reading a body") << QByteArray(
        "POST /hold HTTP/1.1\r\ncontent-length: 100\r\n\r\nonly ten..");
}

void TestHttpServer::dropsTheReplyToAClientThatLeft()
{
    QFETCH(QByteArray, request);
    Gate gate;
    bool started = false, sawEnd = false, answered = false;
    const auto hold = [&](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        started = true;
        try {
            while (co_await request.readBodyChunk()) {
            }
        } catch (const HttpError &) {
            sawEnd = true;
        }
        co_await qCoro(&gate, &Gate::opened);
        answered = true;
        co_return HttpResponse::text(200, "too late");
    };
    HttpRouter router = basicRouter();
    router.add("GET", "/hold", hold);
    router.add("POST", "/hold", hold);
    auto server = startTestServer(std::move(router));
    {
        RawTlsClient client;
        QVERIFY(client.connectTo(server->port()));
        client.send(request);
        QVERIFY(waitUntil([&] { return started; }));
        client.socket().abort();
    }
    if (request.startsWith("POST")) {
        QVERIFY(waitUntil([&] { return sawEnd; })); // the body read fails once the client is gone
    } else {
        waitUntil([] { return false; }, 100);
    }
    gate.open();
    QVERIFY(waitUntil([&] { return answered; }));
    QCOMPARE(call(server->port(), "GET", "/ok").status, 200);
}

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_http_server.moc"
