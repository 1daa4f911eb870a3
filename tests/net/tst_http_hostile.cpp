#include "net/http/http_error.h"
#include "net/http/http_server.h"
#include "support/gate.h"
#include "support/raw_tls_client.h"
#include "support/test_http_server.h"
#include "support/wait_until.h"

#include <QCoroSignal>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

// A well-behaved client on a loaded machine can take longer than a short deadline for
// its handshake or its request, and is then dropped like a hostile one. So a test gets a
// short deadline only for what it waits to run out; everything else has time to spare.
// The request's deadline is its head's and an open route's body's.
enum class Deadline { none, handshake, request, bodyFloor };

HttpServerLimits limits(Deadline shortDeadline)
{
    return {.handshakeTimeout = shortDeadline == Deadline::handshake ? 300ms : 600s,
            .idleTimeout = shortDeadline == Deadline::request ? 300ms : 600s,
            .openBodyTimeout = shortDeadline == Deadline::request ? 300ms : 600s,
            // Long enough that a test process held up for a moment still sends its share.
            .bodyFloorWindow = shortDeadline == Deadline::bodyFloor ? 1s : 600s,
            .bodyFloorBytesPerSecond = 2000,
            .lingerTimeout = 100ms,
            .maxConnections = 6,
            .maxConnectionsPerAddress = 6};
}

const HttpServerLimits kLimits = limits(Deadline::none);

HttpRouter router()
{
    HttpRouter router;
    router.add("GET", "/ok",
               [](HttpRequest &) -> QCoro::Task<HttpResponse> { co_return HttpResponse::text(200, "ok"); });
    const auto read = [](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        const std::optional<QByteArray> body = co_await request.readBody(1 << 20);
        co_return HttpResponse::text(200, QByteArray::number(body ? body->size() : -1));
    };
    router.add("POST", "/read", read);
    router.add("POST", "/upload", read, HttpRouteAccess::authenticated);
    return router;
}

QByteArray headWithLength(const QByteArray &path, qsizetype length)
{
    return rawRequest("POST", path).chopped(2) + "content-length: " + QByteArray::number(length) + "\r\n\r\n";
}

bool normalRequestSucceeds(quint16 port)
{
    RawTlsClient client;
    if (!client.connectTo(port)) {
        return false;
    }
    client.send(rawRequest("GET", "/ok"));
    const std::optional<RawResponse> response = client.readResponse();
    return response && response->status == 200;
}

bool waitForClose(QTcpSocket &socket, int timeoutMs = 3000)
{
    return waitUntil(
        [&] {
            socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

} // namespace

Q_DECLARE_METATYPE(Deadline)

class TestHttpHostile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void plainTcpClients_data();
    void plainTcpClients();
    void tlsClients_data();
    void tlsClients();
    void tricklingTheHeadDoesNotHoldTheConnection();
    void connectionFlood();
    void closedConnectionsFreeTheirPlace();
    void aBodyMustKeepItsRoutesPace_data();
    void aBodyMustKeepItsRoutesPace();
    void timeTheServerDoesNotReadIsNotTheClients();

private:
    void shorten(Deadline deadline)
    {
        m_server = startTestServer(router(), limits(deadline));
        m_shortened = true;
    }

    std::unique_ptr<HttpServer> m_server;
    bool m_shortened = false;
};

void TestHttpHostile::init()
{
    m_server = startTestServer(router(), kLimits);
    m_shortened = false;
}

// The server still serves a well-behaved client: one that has time to spare, since on a
// short deadline it could miss it under load and be dropped, as the server should. Where
// a test shortened a deadline, it waited for its own hostile connections to be closed,
// and their places are free from that moment.
void TestHttpHostile::cleanup()
{
    if (!m_shortened)
        QVERIFY(normalRequestSucceeds(m_server->port()));
    m_server.reset();
}

void TestHttpHostile::plainTcpClients_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("plain http instead of tls") << rawRequest("GET", "/ok");
    QTest::newRow("random bytes") << noise;
    QTest::newRow("silent") << QByteArray();
}

void TestHttpHostile::plainTcpClients()
{
    QFETCH(QByteArray, bytes);
    if (bytes.isEmpty()) {
        shorten(Deadline::handshake);
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server->port());
    QVERIFY(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(bytes);
    QVERIFY(waitForClose(socket)); // a silent one by the handshake time-out
}

void TestHttpHostile::tlsClients_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status"); // 0: closed without a reply

    QByteArray manyHeaders = "GET /ok HTTP/1.1\r\n";
    for (int i = 0; i < 100; ++i) {
        manyHeaders += "h" + QByteArray::number(i) + ": v\r\n";
    }
    QTest::newRow("garbage request line") << QByteArray("\x01\x02 garbage\r\n\r\n") << 400;
    QTest::newRow("http/2 preface") << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") << 400;
    QTest::newRow("oversized header") << "GET /ok HTTP/1.1\r\nx: " + QByteArray(1 << 20, 'x') + "\r\n\r\n"
                                      << 431;
    QTest::newRow("too many headers") << manyHeaders + "\r\n" << 431;
    QTest::newRow("head started, then nothing") << QByteArray("GET /ok HTTP/1.1\r\nHost: x\r\nX-Slow: ") << 0;
    QTest::newRow("nothing after the handshake") << QByteArray() << 0;
    QTest::newRow("body stalls") << QByteArray("POST /read HTTP/1.1\r\ncontent-length: 100\r\n\r\n0123456789")
                                 << 0;
}

void TestHttpHostile::tlsClients()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    if (status == 0) {
        shorten(Deadline::request);
    }
    RawTlsClient client;
    QVERIFY(client.connectTo(m_server->port()));
    client.send(bytes);
    if (status != 0) {
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, status);
        QCOMPARE(response->headers.value("connection"), "close");
    }
    QVERIFY(client.waitForDisconnected(3000));
}

// The head has one deadline; bytes that keep trickling in do not extend it.
void TestHttpHostile::tricklingTheHeadDoesNotHoldTheConnection()
{
    shorten(Deadline::request);
    RawTlsClient client;
    QVERIFY(client.connectTo(m_server->port()));
    const QByteArray head = rawRequest("GET", "/ok");
    for (char byte : head) {
        if (!client.isConnected()) {
            break;
        }
        client.send(QByteArray(1, byte));
        waitUntil([] { return false; }, 100);
    }
    QVERIFY(!client.readResponse(100));
    QVERIFY(client.waitForDisconnected(1000));
}

void TestHttpHostile::connectionFlood()
{
    shorten(Deadline::handshake);
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < kLimits.maxConnections; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, m_server->port());
    }
    waitUntil([] { return false; }, 100); // the server takes them all

    RawTlsClient overflow;
    QVERIFY(!overflow.connectTo(m_server->port())); // closed at once while the others hold the places

    for (const auto &socket : silent) {
        QVERIFY(waitForClose(*socket)); // the handshake time-out frees the places again
    }
}

void TestHttpHostile::closedConnectionsFreeTheirPlace()
{
    for (int i = 0; i < 2 * kLimits.maxConnections; ++i) {
        QVERIFY2(normalRequestSucceeds(m_server->port()), qPrintable(QString::number(i)));
    }
}

void TestHttpHostile::aBodyMustKeepItsRoutesPace_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<Deadline>("deadline");
    QTest::addColumn<int>("bytesPerStep"); // one step every 20 ms, 50 a second
    QTest::addColumn<bool>("cut");

    // An open route's body has one deadline, however steadily it comes.
    QTest::newRow("open route, steady") << QByteArray("/read") << Deadline::request << 100 << true;
    // An authenticated one may take as long as it needs above the floor (2000 B/s here).
    QTest::newRow("authenticated, below the floor")
        << QByteArray("/upload") << Deadline::bodyFloor << 10 << true;
    QTest::newRow("authenticated, above the floor")
        << QByteArray("/upload") << Deadline::bodyFloor << 400 << false;
}

void TestHttpHostile::aBodyMustKeepItsRoutesPace()
{
    QFETCH(QByteArray, path);
    QFETCH(Deadline, deadline);
    QFETCH(int, bytesPerStep);
    QFETCH(bool, cut);
    shorten(deadline);
    constexpr int kSteps = 150; // 3 s: ten of the request's deadlines, three floor windows
    RawTlsClient client;
    QVERIFY(client.connectTo(m_server->port()));
    client.send(headWithLength(path, kSteps * bytesPerStep));
    int sent = 0;
    for (; sent < kSteps && client.isConnected(); ++sent) {
        client.send(QByteArray(bytesPerStep, 'b'));
        waitUntil([] { return false; }, 20);
    }
    if (cut) {
        QVERIFY2(sent < kSteps, "the whole body went through");
        QVERIFY(client.waitForDisconnected(3000));
        return;
    }
    const std::optional<RawResponse> response = client.readResponse();
    QVERIFY(response);
    QCOMPARE(response->body, QByteArray::number(kSteps * bytesPerStep));
}

// An authenticated body larger than the server reads ahead, whose handler stops reading
// for longer than the floor's window: the client was not owed that time.
void TestHttpHostile::timeTheServerDoesNotReadIsNotTheClients()
{
    shorten(Deadline::bodyFloor);
    Gate gate;
    HttpRouter slowStart;
    slowStart.add(
        "POST", "/upload",
        [&gate](HttpRequest &request) -> QCoro::Task<HttpResponse> {
            const std::optional<QByteArray> first = co_await request.readBodyChunk();
            qsizetype total = first ? first->size() : 0;
            co_await qCoro(&gate, &Gate::opened);
            while (const std::optional<QByteArray> chunk = co_await request.readBodyChunk()) {
                total += chunk->size();
            }
            co_return HttpResponse::text(200, QByteArray::number(total));
        },
        HttpRouteAccess::authenticated);
    m_server = startTestServer(std::move(slowStart), limits(Deadline::bodyFloor));
    const QByteArray body(4 << 20, 'b');
    RawTlsClient client;
    QVERIFY(client.connectTo(m_server->port()));
    client.send(headWithLength("/upload", body.size()));
    client.stream(body);
    waitUntil([] { return false; }, 1500);
    QVERIFY(client.isConnected());
    gate.open();
    const std::optional<RawResponse> response = client.readResponse(20000);
    QVERIFY(response);
    QCOMPARE(response->body, QByteArray::number(body.size()));
}

QTEST_GUILESS_MAIN(TestHttpHostile)
#include "tst_http_hostile.moc"
