#include "net/http/connection_places.h"
#include "net/http/http_error.h"
#include "net/http/http_server.h"
#include "support/gate.h"
#include "support/raw_tls_client.h"
#include "support/test_http_server.h"
#include "support/wait_until.h"

#include <QCoroSignal>
#include <QTcpSocket>
#include <QTest>

#include <deque>
#include <memory>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

// A letter stands for a host: A, B and C remote ones, L this machine (127.0.0.1) and M
// another loopback address.
QHostAddress host(QChar letter)
{
    switch (letter.unicode()) {
    case 'L':
        return QHostAddress(QStringLiteral("127.0.0.1"));
    case 'M':
        return QHostAddress(QStringLiteral("127.0.0.2"));
    default:
        return QHostAddress(QStringLiteral("10.0.0.%1").arg(letter.unicode() - 'A' + 1));
    }
}

// 127.0.0.2 and up stand for other hosts; only 127.0.0.1 has places of its own.
QHostAddress alias(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

// Nothing in these tests waits for a time-out; the long times keep a slow machine from
// closing what a test holds.
HttpServerLimits limits(int places, int perAddress)
{
    return {.handshakeTimeout = 600s,
            .idleTimeout = 600s,
            .maxConnections = places,
            .maxConnectionsPerAddress = perAddress};
}

// More than the socket buffers of both ends hold while the client does not read.
constexpr qsizetype kBigReply = 16 << 20;

bool requestFrom(quint16 port, const QHostAddress &from)
{
    RawTlsClient client;
    if (!client.connectTo(port, 20000, QStringLiteral("127.0.0.1"), from)) {
        return false;
    }
    client.send(rawRequest("GET", "/ok"));
    const std::optional<RawResponse> response = client.readResponse(20000);
    return response && response->status == 200;
}

} // namespace

class TestConnectionPlaces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void whoGivesUpAPlace_data();
    void whoGivesUpAPlace();
    void eightAliasesCannotKeepANinthAddressOut();
    void eightAliasesSendingBodiesCannotKeepANinthAddressOut();
    void aRequestUnderWayKeepsItsPlace_data();
    void aRequestUnderWayKeepsItsPlace();
};

void TestConnectionPlaces::whoGivesUpAPlace_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<int>("perAddress");
    QTest::addColumn<QString>("held"); // oldest first; '*' marks a request under way
    QTest::addColumn<QChar>("newcomer");
    QTest::addColumn<int>("expected"); // index into `held` of the place taken over
    constexpr int kRefused = -2, kFreePlace = -1;

    QTest::newRow("a free place") << 4 << 3 << "A A" << QChar('B') << kFreePlace;
    QTest::newRow("full address") << 8 << 2 << "A A" << QChar('A') << kRefused;
    QTest::newRow("oldest of the biggest share") << 4 << 3 << "B A A A" << QChar('C') << 1;
    QTest::newRow("under way is skipped") << 4 << 3 << "A* A A B" << QChar('C') << 1;
    QTest::newRow("ties: oldest of all biggest") << 4 << 2 << "B A A B" << QChar('C') << 0;
    QTest::newRow("biggest all under way: next share") << 5 << 3 << "A* A* A* B B" << QChar('C') << 3;
    QTest::newRow("everything under way") << 4 << 2 << "A* A* B* B*" << QChar('C') << kRefused;
    QTest::newRow("one place less gains nothing") << 5 << 3 << "A A A B B" << QChar('B') << kRefused;
    QTest::newRow("two places less gains one") << 5 << 3 << "A A A B B" << QChar('C') << 0;
    QTest::newRow("equal shares stay") << 4 << 3 << "A A B B" << QChar('B') << kRefused;
    QTest::newRow("own address beside a full network") << 4 << 2 << "A A B B" << QChar('L') << kFreePlace;
    QTest::newRow("own places are few") << 8 << 2 << "L L" << QChar('L') << kRefused;
    QTest::newRow("own connections are never cut") << 4 << 3 << "L L L A A B B" << QChar('C') << 3;
    QTest::newRow("other loopback is remote") << 2 << 2 << "M M" << QChar('B') << 0;
}

void TestConnectionPlaces::whoGivesUpAPlace()
{
    QFETCH(int, places);
    QFETCH(int, perAddress);
    QFETCH(QString, held);
    QFETCH(QChar, newcomer);
    QFETCH(int, expected);

    ConnectionPlaces table({.remotePlaces = places, .placesPerAddress = perAddress});
    const QStringList entries = held.split(u' ');
    std::deque<QObject> connections(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        table.take(&connections[i], host(entries[i][0]));
        table.setCuttable(&connections[i], !entries[i].endsWith(u'*'));
    }

    const ConnectionPlaces::Admission admission = table.admit(host(newcomer));
    QCOMPARE(admission.admitted, expected != -2);
    QCOMPARE(admission.cut, expected >= 0 ? &connections[expected] : nullptr);
}

// Eight aliases of one host fill every place with two connections each: one kept alive
// after a request, one that never starts its handshake. A ninth address still gets its
// request through, in the place of the oldest connection, and only that one is closed.
void TestConnectionPlaces::eightAliasesCannotKeepANinthAddressOut()
{
    constexpr int kAliases = 8;
    HttpRouter router;
    router.add("GET", "/ok",
               [](HttpRequest &) -> QCoro::Task<HttpResponse> { co_return HttpResponse::text(200, "ok"); });
    const auto server = startTestServer(std::move(router), limits(2 * kAliases, 2));

    std::vector<std::unique_ptr<RawTlsClient>> keptAlive;
    for (int i = 0; i < kAliases; ++i) {
        keptAlive.push_back(std::make_unique<RawTlsClient>());
        QVERIFY(
            keptAlive.back()->connectTo(server->port(), 20000, QStringLiteral("127.0.0.1"), alias(2 + i)));
        keptAlive.back()->send(rawRequest("GET", "/ok"));
        QVERIFY(keptAlive.back()->readResponse(20000));
    }
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < kAliases; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        QVERIFY(silent.back()->bind(alias(2 + i)));
        silent.back()->connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(waitUntil([&] { return silent.back()->state() == QAbstractSocket::ConnectedState; }));
    }
    QVERIFY(!requestFrom(server->port(), alias(2))); // that alias has all its places

    QVERIFY(requestFrom(server->port(), alias(2 + kAliases)));
    QVERIFY(keptAlive.front()->waitForDisconnected(20000));
    for (int i = 1; i < kAliases; ++i) {
        QVERIFY2(keptAlive[i]->isConnected(), qPrintable(QString::number(i)));
    }
    for (const auto &socket : silent) {
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    }
}

// The same with every place held by a request of an open route whose body is still
// coming: until it has come nobody knows who sends it, so it gives its place up as a
// connection that waits for its head does. The body's handler learns that its client
// went.
void TestConnectionPlaces::eightAliasesSendingBodiesCannotKeepANinthAddressOut()
{
    constexpr int kAliases = 8;
    // The handlers outlive this function: the flood's connections end as it returns.
    const auto started = std::make_shared<int>(0);
    const auto cutBodies = std::make_shared<int>(0);
    HttpRouter router;
    router.add("GET", "/ok",
               [](HttpRequest &) -> QCoro::Task<HttpResponse> { co_return HttpResponse::text(200, "ok"); });
    router.add("POST", "/hello", [started, cutBodies](HttpRequest &request) -> QCoro::Task<HttpResponse> {
        ++*started;
        try {
            co_await request.readBody(1 << 16);
        } catch (const HttpError &) {
            ++*cutBodies;
            throw;
        }
        co_return HttpResponse::text(200, "hello");
    });
    const auto server = startTestServer(std::move(router), limits(2 * kAliases, 2));

    const QByteArray head = rawRequest("POST", "/hello").chopped(2) + "content-length: 60000\r\n\r\n{";
    std::vector<std::unique_ptr<RawTlsClient>> flood;
    for (int i = 0; i < 2 * kAliases; ++i) {
        flood.push_back(std::make_unique<RawTlsClient>());
        QVERIFY(
            flood.back()->connectTo(server->port(), 20000, QStringLiteral("127.0.0.1"), alias(2 + i / 2)));
        flood.back()->send(head);
    }
    QVERIFY(waitUntil([&] { return *started == 2 * kAliases; }));
    QVERIFY(!requestFrom(server->port(), alias(2))); // that alias has all its places

    QVERIFY(requestFrom(server->port(), alias(2 + kAliases)));
    QVERIFY(flood.front()->waitForDisconnected(20000));
    QTRY_COMPARE(*cutBodies, 1);
    for (size_t i = 1; i < flood.size(); ++i) {
        QVERIFY2(flood[i]->isConnected(), qPrintable(QString::number(i)));
    }
}

void TestConnectionPlaces::aRequestUnderWayKeepsItsPlace_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("rest"); // sent once the newcomer was refused
    QTest::addColumn<qsizetype>("replyBytes");

    const QByteArray body(100, 'b');
    QTest::newRow("reading the body of an authenticated route")
        << rawRequest("POST", "/read", body).chopped(90) << body.last(90) << qsizetype(4);
    QTest::newRow("handler at work") << rawRequest("GET", "/held") << QByteArray() << qsizetype(4);
    QTest::newRow("reply being written") << rawRequest("GET", "/big") << QByteArray() << kBigReply;
}

// Every place holds a request under way; a newcomer from another address is refused and
// every request ends with its whole reply.
void TestConnectionPlaces::aRequestUnderWayKeepsItsPlace()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, rest);
    QFETCH(qsizetype, replyBytes);

    Gate gate;
    int started = 0;
    HttpRouter router;
    router.add(
        "POST", "/read",
        [&started](HttpRequest &request) -> QCoro::Task<HttpResponse> {
            ++started;
            const std::optional<QByteArray> body = co_await request.readBody(1 << 20);
            co_return HttpResponse::text(200, body && body->size() == 100 ? "read" : "short");
        },
        HttpRouteAccess::authenticated);
    router.add("GET", "/held", [&gate, &started](HttpRequest &) -> QCoro::Task<HttpResponse> {
        ++started;
        co_await qCoro(&gate, &Gate::opened);
        co_return HttpResponse::text(200, "done");
    });
    router.add("GET", "/big", [&started](HttpRequest &) -> QCoro::Task<HttpResponse> {
        ++started;
        HttpResponse response;
        response.body = QByteArray(kBigReply, 'x');
        co_return response;
    });
    const auto server = startTestServer(std::move(router), limits(4, 2));

    std::vector<std::unique_ptr<RawTlsClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<RawTlsClient>());
        clients.back()->socket().setReadBufferSize(64 * 1024); // a reply stays in the server's buffers
        QVERIFY(
            clients.back()->connectTo(server->port(), 20000, QStringLiteral("127.0.0.1"), alias(2 + i / 2)));
        clients.back()->send(request);
    }
    QVERIFY(waitUntil([&] { return started == 4; }));

    RawTlsClient newcomer;
    QVERIFY(!newcomer.connectTo(server->port(), 20000, QStringLiteral("127.0.0.1"), alias(4)));

    gate.open();
    for (const auto &client : clients) {
        client->send(rest);
        client->socket().setReadBufferSize(0);
        const std::optional<RawResponse> response = client->readResponse(60000);
        QVERIFY(response);
        QCOMPARE(response->status, 200);
        QCOMPARE(response->body.size(), replyBytes);
    }
}

QTEST_GUILESS_MAIN(TestConnectionPlaces)
#include "tst_connection_places.moc"
