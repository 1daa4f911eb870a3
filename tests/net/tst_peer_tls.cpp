#include "core/records/stored_security_context.h"
#include "net/client/endpoint_cache.h"
#include "net/client/peer_http_client.h"
#include "net/http/http_server.h"
#include "net/security/tls_identity.h"
#include "support/free_port.h"
#include "support/peer_call_outcome.h"
#include "support/test_http_server.h"
#include "support/test_identity.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

HttpRouter okRouter()
{
    HttpRouter router;
    router.add("GET", "/ok",
               [](HttpRequest &) -> QCoro::Task<HttpResponse> { co_return HttpResponse::text(200, "ok"); });
    return router;
}

// Runs openssl with the event loop turning, so that a server of this process can answer.
struct OpenSslRun
{
    int exitCode = -1;
    QString output;
};

OpenSslRun runOpenSsl(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(5000))
        return {};
    process.closeWriteChannel(); // s_client ends once the handshake is done
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

} // namespace

// What TLS the peers speak: TLS 1.2 with ECDHE and an AEAD cipher, or TLS 1.3, on the
// server and on both client paths (Qt's and the streaming engine). OpenSSL's own tools
// play the other side on loopback.
class TestPeerTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverAcceptsOnlyForwardSecretAead_data();
    void serverAcceptsOnlyForwardSecretAead();
    void clientsRefuseOldSuites_data();
    void clientsRefuseOldSuites();
};

void TestPeerTls::serverAcceptsOnlyForwardSecretAead_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("protocol"); // empty: refused

    QTest::newRow("RSA key exchange, CBC, SHA-1")
        << QStringList{"-no_tls1_3", "-cipher", "AES128-SHA"} << QString();
    QTest::newRow("RSA key exchange, CBC, SHA-256")
        << QStringList{"-tls1_2", "-cipher", "AES256-SHA256"} << QString();
    QTest::newRow("RSA key exchange, GCM")
        << QStringList{"-tls1_2", "-cipher", "AES128-GCM-SHA256"} << QString();
    QTest::newRow("ECDHE, CBC") << QStringList{"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA"} << QString();
    QTest::newRow("finite-field DHE, GCM")
        << QStringList{"-tls1_2", "-cipher", "DHE-RSA-AES128-GCM-SHA256"} << QString();
    QTest::newRow("TLS 1.1") << QStringList{"-tls1_1", "-cipher", "DEFAULT:@SECLEVEL=0"} << QString();
    QTest::newRow("ECDHE, GCM") << QStringList{"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256"}
                                << QStringLiteral("TLSv1.2");
    QTest::newRow("ECDHE, ChaCha20-Poly1305")
        << QStringList{"-tls1_2", "-cipher", "ECDHE-RSA-CHACHA20-POLY1305"} << QStringLiteral("TLSv1.2");
    QTest::newRow("TLS 1.3") << QStringList{"-tls1_3"} << QStringLiteral("TLSv1.3");
    // Offering old suites for TLS 1.2 leaves OpenSSL's TLS 1.3 suites on offer.
    QTest::newRow("old suites beside TLS 1.3")
        << QStringList{"-cipher", "AES128-SHA"} << QStringLiteral("TLSv1.3");
}

void TestPeerTls::serverAcceptsOnlyForwardSecretAead()
{
    QFETCH(QStringList, options);
    QFETCH(QString, protocol);

    const std::unique_ptr<HttpServer> server = startTestServer(okRouter());
    QVERIFY(server);
    const OpenSslRun run = runOpenSsl(
        QStringList{"s_client", "-brief", "-connect", QStringLiteral("127.0.0.1:%1").arg(server->port())} +
        options);
    if (protocol.isEmpty()) {
        QVERIFY2(run.exitCode != 0, qPrintable(run.output));
        QVERIFY2(!run.output.contains("CONNECTION ESTABLISHED"), qPrintable(run.output));
        return;
    }
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("Protocol version: " + protocol), qPrintable(run.output));
}

void TestPeerTls::clientsRefuseOldSuites_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("agreed");

    for (const bool streamed : {false, true}) {
        const char *path = streamed ? "streamed" : "Qt's";
        QTest::addRow("%s: RSA key exchange, CBC", path) << "AES128-SHA" << streamed << false;
        QTest::addRow("%s: RSA key exchange, SHA-256", path) << "AES256-SHA256" << streamed << false;
        QTest::addRow("%s: ECDHE, CBC", path) << "ECDHE-RSA-AES256-SHA" << streamed << false;
        QTest::addRow("%s: ECDHE, GCM", path) << "ECDHE-RSA-AES256-GCM-SHA384" << streamed << true;
    }
}

// A server that offers only the given TLS 1.2 suite: the clients agree to it only when
// it is forward secret and AEAD.
void TestPeerTls::clientsRefuseOldSuites()
{
    QFETCH(QString, cipher);
    QFETCH(bool, streamed);
    QFETCH(bool, agreed);

    QTemporaryDir folder;
    const QString certificate = folder.filePath("server.crt");
    const QString key = folder.filePath("server.key");
    for (const auto &[path, pem] : {std::pair{certificate, TestIdentity::server().certificate.toPem()},
                                    std::pair{key, TestIdentity::server().key.toPem()}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pem) == pem.size());
    }
    const quint16 port = freeTcpPort();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start("openssl", {"s_server", "-accept", QString::number(port), "-cert", certificate, "-key", key,
                             "-tls1_2", "-cipher", cipher});
    QString serverOutput;
    QVERIFY(waitUntil([&] {
        serverOutput += QString::fromLocal8Bit(server.readAll());
        return serverOutput.contains("ACCEPT");
    }));

    auto cache = std::make_shared<EndpointCache>();
    PeerHttpClient client(TlsIdentity::fromStored(TestIdentity::client().storedContext()), cache,
                          peerCallLimits(3s, 3s, 1s));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/").arg(port));
    // A body this large goes over a connection of the streaming engine.
    QBuffer body;
    body.setData(QByteArray(streamed ? 17 * 1024 * 1024 : 16, 'x'));
    body.open(QIODevice::ReadOnly);
    const PeerCallOutcome outcome = PeerCallOutcome::of(
        streamed ? client.postStream(url, std::nullopt, &body, {}, {}, {}) : client.get(url, std::nullopt));

    waitUntil([&] { return false; }, 200); // let the server print what it saw
    serverOutput += QString::fromLocal8Bit(server.readAll());
    server.kill();
    server.waitForFinished();
    // The server prints the suite once a handshake is done (and answers nothing).
    QVERIFY2(serverOutput.contains("CIPHER is " + cipher) == agreed, qPrintable(serverOutput));
    if (!agreed)
        QVERIFY2(!outcome.response, qPrintable(outcome.description));
}

QTEST_GUILESS_MAIN(TestPeerTls)
#include "tst_peer_tls.moc"
