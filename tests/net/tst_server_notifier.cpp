#include "core/json/record_json.h"
#include "core/persistence/default_alias.h"
#include "core/persistence/persistence_service.h"
#include "core/records/register_dto.h"
#include "net/http/http_server.h"
#include "net/server/server_errors.h"
#include "net/server/server_service.h"
#include "support/await_task.h"
#include "support/log_recorder.h"
#include "support/raw_tls_client.h"
#include "support/server_test_fixture.h"
#include "support/test_http_server.h"
#include "support/test_identity.h"
#include "support/wait_until.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Glintpane;

namespace {

// A port that nothing listens on right now.
quint16 freePort(const QHostAddress &address = QHostAddress::LocalHost)
{
    QTcpServer probe;
    probe.listen(address, 0);
    return probe.serverPort();
}

int infoStatus(quint16 port, const QString &host = QStringLiteral("127.0.0.1"),
               const QByteArray &route = "/korvel/remote/info")
{
    RawTlsClient client;
    if (!client.connectTo(port, 5000, host))
        return 0;
    client.send(rawRequest(route == "/korvel/remote/info" ? "GET" : "POST", route,
                           route.endsWith("capture") ? "{}" : ""));
    return client.readResponse().value_or(RawResponse{}).status;
}

bool refusesConnections(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    return !socket.waitForConnected(2000);
}

QStringList serverLines(const LogRecorder &log)
{
    QStringList lines;
    for (const LogRecord &record : log.records("Server", LogLevel::Info))
        lines.append(record.message);
    return lines;
}

} // namespace

class TestServerNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestFixture> m_fixture;
    int m_sessionsClosed = 0;

    ServerNotifier &server() { return m_fixture->server(); }
    std::optional<ServerState> state() { return m_fixture->server().state(); }

private Q_SLOTS:
    void init()
    {
        m_sessionsClosed = 0;
        m_fixture = std::make_unique<ServerTestFixture>();
        m_fixture->hooks.closeReceiveSession = [this](ServerService &) -> QCoro::Task<void> {
            ++m_sessionsClosed;
            co_return;
        };
        m_fixture->create();
    }

    void cleanup() { m_fixture.reset(); }

    void startNormalisesAliasAndPort_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("servedAlias");
        QTest::addColumn<qint64>("servedPort"); // 0: any free port
        QTest::newRow("trimmed") << " Desk " << qint64(0) << "Desk" << qint64(0);
        QTest::newRow("blank alias: the default one") << "  " << qint64(0) << defaultAlias() << qint64(0);
        QTest::newRow("port above the range") << "Desk" << qint64(70000) << "Desk" << qint64(41283);
        QTest::newRow("negative port") << "Desk" << qint64(-1) << "Desk" << qint64(41283);
    }

    void startNormalisesAliasAndPort()
    {
        QFETCH(QString, alias);
        QFETCH(qint64, port);
        QFETCH(QString, servedAlias);
        QFETCH(qint64, servedPort);
        const std::optional<ServerState> started = awaitTask(server().startServer(alias, port));
        QVERIFY(started);
        QCOMPARE(started, state());
        QCOMPARE(started->alias, servedAlias);
        if (servedPort)
            QCOMPARE(started->port, servedPort);
        QVERIFY(started->port > 0 && started->port <= 65535);
        QVERIFY(!started->session && !started->pairFingerprint && !started->pairResponseHandler);

        // What the server tells peers is what it really serves.
        RawTlsClient client;
        QVERIFY(client.connectTo(quint16(started->port)));
        client.send(rawRequest("GET", "/korvel/remote/info"));
        const RegisterDto description = fromJsonText<RegisterDto>(client.readResponse()->body);
        QCOMPARE(description.port, started->port);
        QCOMPARE(description.alias, servedAlias);
    }

    void startLogsAndFollowsWithDnsSd_data()
    {
        QTest::addColumn<bool>("mdnsScan");
        QTest::newRow("mdns_scan on") << true;
        QTest::newRow("mdns_scan off") << false;
    }

    void startLogsAndFollowsWithDnsSd()
    {
        QFETCH(bool, mdnsScan);
        m_fixture->persistence().setMdnsScan(mdnsScan);
        LogRecorder log;
        const quint16 port = m_fixture->start();
        QVERIFY(port);
        const QString portText = QString::number(port);
        QCOMPARE(serverLines(log),
                 (QStringList{"Starting server...", "Server started. (Port: " + portText + ", HTTPS only)"}));
        QVERIFY(waitUntil([&] { return !mdnsScan || m_fixture->dnsSd->calls.size() == 2; }));
        const QStringList expected =
            mdnsScan ? QStringList{"advertise " + portText, "browse"} : QStringList{};
        QCOMPARE(m_fixture->dnsSd->calls, expected);
    }

    void startWhileRunningKeepsTheServer()
    {
        const quint16 port = m_fixture->start();
        const std::optional<ServerState> running = state();
        LogRecorder log;
        QCOMPARE(awaitTask(server().startServer("Other", 0)), std::nullopt);
        QCOMPARE(serverLines(log), QStringList{"Server already running."});
        QCOMPARE(state(), running);
        QCOMPARE(infoStatus(port), 200);
    }

    // Starts and stops take turns: a second start waits for the first and then finds it
    // running; a stop asked for during a start stops what the start made.
    void overlappingCallsTakeTurns()
    {
        LogRecorder log;
        QCoro::Task<std::optional<ServerState>> first = server().startServer("Desk", 0);
        QCoro::Task<std::optional<ServerState>> second = server().startServer("Desk", 0);
        const std::optional<ServerState> started = awaitTask(std::move(first));
        QVERIFY(started);
        QCOMPARE(awaitTask(std::move(second)), std::nullopt);
        QCOMPARE(serverLines(log).count("Starting server..."), 1);

        QCoro::Task<std::optional<ServerState>> third = server().restartWith("Desk", 0);
        QCoro::Task<void> stop = server().stopServer();
        QVERIFY(awaitTask(std::move(third)));
        awaitTask(std::move(stop));
        QCOMPARE(state(), std::nullopt);
    }

    void portInUseFailsAndARestartTriesAgain()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        const quint16 port = holder.serverPort();
        m_fixture->persistence().setPort(port);
        try {
            awaitTask(server().startServerFromSettings());
            QFAIL("the start did not fail");
        } catch (const std::exception &error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith("Failed to create server socket"),
                     error.what());
        }
        QCOMPARE(state(), std::nullopt);

        holder.close();
        const std::optional<ServerState> restarted = awaitTask(server().restartServer());
        QVERIFY(restarted);
        QCOMPARE(restarted->port, port);
    }

    // Something else on 127.0.0.1 at the port (here an HTTPS server without our routes)
    // answers the probe with 404: never ready. Meanwhile the socket serves, without state.
    void readinessNeedsOurOwnAnswer()
    {
        const quint16 port = freePort(QHostAddress(QStringLiteral("127.0.0.2")));
        HttpServer other(TestIdentity::client().certificate, TestIdentity::client().key, HttpRouter{});
        other.start(QHostAddress::LocalHost, port);
        m_fixture = std::make_unique<ServerTestFixture>();
        m_fixture->options.listenAddress = QHostAddress(QStringLiteral("127.0.0.2"));
        m_fixture->create();

        bool failed = false;
        QString error;
        [](QCoro::Task<std::optional<ServerState>> start, bool &failed, QString &error) -> QCoro::Task<void> {
            try {
                co_await std::move(start);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
            failed = true;
        }(server().startServer("Desk", port), failed, error);

        QCOMPARE(infoStatus(port, "127.0.0.2"), 200);
        QCOMPARE(infoStatus(port, "127.0.0.2", "/korvel/remote/capture"), 500);
        QVERIFY(waitUntil([&] { return failed; }, 10000));
        QCOMPARE(error, QStringLiteral(
                            "HTTPS server did not become ready: Unexpected HTTPS readiness response: 404"));
        QCOMPARE(state(), std::nullopt);
        QVERIFY(refusesConnections(port, "127.0.0.2"));
    }

    void stopClosesEverything()
    {
        const quint16 port = m_fixture->start();
        QVERIFY(waitUntil([&] { return m_fixture->dnsSd->calls.size() == 2; }));
        LogRecorder log;
        awaitTask(server().stopServer());
        QCOMPARE(state(), std::nullopt);
        QVERIFY(refusesConnections(port));
        QCOMPARE(m_fixture->dnsSd->calls.mid(2), (QStringList{"stopAdvertising", "stopBrowsing"}));
        QCOMPARE(m_sessionsClosed, 1);
        QCOMPARE(serverLines(log), (QStringList{"Stopping server...", "Server stopped."}));

        awaitTask(server().stopServer()); // stopping a stopped server is fine
        QCOMPARE(state(), std::nullopt);
    }

    void restartWithTakesTheNewValues()
    {
        m_fixture->start("Desk");
        const quint16 port = freePort();
        const std::optional<ServerState> restarted = awaitTask(server().restartWith("Laptop", port));
        QVERIFY(restarted);
        QCOMPARE(restarted->alias, QStringLiteral("Laptop"));
        QCOMPARE(restarted->port, port);
        QCOMPARE(state(), restarted);
        QCOMPARE(infoStatus(port), 200);
    }

    void probeOwnServer()
    {
        const quint16 port = m_fixture->start();
        QVERIFY(awaitTask(server().probeOwnServer(port)));
        QVERIFY(!awaitTask(server().probeOwnServer(freePort())));
        const std::unique_ptr<HttpServer> other = startTestServer(HttpRouter{});
        QVERIFY(!awaitTask(server().probeOwnServer(other->port())));
    }

    void hostileClientsLeaveTheServerServing_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain bytes instead of tls") << false << QByteArray("GET / HTTP/1.1\r\n\r\n");
        QTest::newRow("garbage request line") << true << QByteArray("\x01\x02 nonsense\r\n\r\n");
        QTest::newRow("1 GB announced to hello")
            << true
            << QByteArray(
                   "POST /korvel/remote/hello HTTP/1.1\r\nhost: x\r\ncontent-length: 1000000000\r\n\r\n{");
        QTest::newRow("a head that never ends")
            << true << QByteArray("GET /korvel/remote/info HTTP/1.1\r\nx-a: ");
    }

    void hostileClientsLeaveTheServerServing()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, bytes);
        m_fixture = std::make_unique<ServerTestFixture>();
        m_fixture->options.limits.idleTimeout = std::chrono::milliseconds(300);
        m_fixture->create();
        const quint16 port = m_fixture->start();
        if (tls) {
            RawTlsClient hostile;
            QVERIFY(hostile.connectTo(port));
            hostile.send(bytes);
            QVERIFY(hostile.waitForDisconnected(3000) || hostile.readResponse(3000));
        } else {
            QTcpSocket hostile;
            hostile.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(waitUntil([&] { return hostile.state() == QAbstractSocket::ConnectedState; }));
            hostile.write(bytes);
            QVERIFY(waitUntil([&] { return hostile.state() == QAbstractSocket::UnconnectedState; }, 15000));
        }
        QCOMPARE(infoStatus(port), 200);
    }
};

QTEST_GUILESS_MAIN(TestServerNotifier)
#include "tst_server_notifier.moc"
