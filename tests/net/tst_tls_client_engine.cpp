#include "net/client/tls_client_engine.h"
#include "net/security/peer_tls_configuration.h"
#include "net/security/tls_identity.h"
#include "support/memory_tls_server.h"
#include "support/test_identity.h"

#include <QTest>

#include <openssl/ssl.h>

using namespace Glintpane;

using Progress = TlsClientEngine::Progress;

namespace {

QSslConfiguration clientTls()
{
    TlsIdentity identity;
    identity.certificate = TestIdentity::client().certificate;
    identity.privateKey = TestIdentity::client().key;
    return peerTlsConfiguration(identity);
}

// A client engine and a server over memory, handshake done.
struct Connection
{
    MemoryTlsServer server{TestIdentity::server().certificate, TestIdentity::server().key, TLS1_3_VERSION};
    TlsClientEngine client{clientTls(), [](const QByteArray &) { return std::nullopt; }};

    Connection()
    {
        for (int turn = 0; turn < 4 && client.handshake() != Progress::done; ++turn) {
            toServer();
            client.takeIncoming(server.takeOutput());
        }
        QVERIFY(client.handshake() == Progress::done);
        // The server's tickets and the like come with the first records.
        toServer();
    }

    void toServer()
    {
        server.take(client.outgoing());
        client.dropOutgoing();
    }
};

} // namespace

class TstTlsClientEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsArriveAsSentAndTheCloseIsSeen()
    {
        Connection connection;
        const QByteArray first(300 * 1024, 'a'); // more than one read step
        QVERIFY(connection.server.write(first));
        QVERIFY(connection.server.write("and the rest"));
        QVERIFY(SSL_shutdown(connection.server.ssl()) >= 0);
        const QByteArray stream = connection.server.takeOutput();
        QByteArray plain;
        // A record cut anywhere waits for its end.
        connection.client.takeIncoming(QByteArrayView(stream).first(stream.size() / 2));
        QCOMPARE(connection.client.decrypt(plain), Progress::waiting);
        connection.client.takeIncoming(QByteArrayView(stream).sliced(stream.size() / 2));
        QCOMPARE(connection.client.decrypt(plain), Progress::done);
        QCOMPARE(plain, first + "and the rest");
    }

    // Once broken, a connection stays broken for the reason it broke: after a fatal
    // alert OpenSSL reads the connection as closed, and a later step finds no error left.
    void aBrokenConnectionStaysBroken_data()
    {
        QTest::addColumn<bool>("damageFromServer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged record") << true << QStringLiteral("bad record mac");
        QTest::newRow("fatal alert from the server") << false << QStringLiteral("alert bad record mac");
    }
    void aBrokenConnectionStaysBroken()
    {
        QFETCH(bool, damageFromServer);
        QFETCH(QString, reason);
        Connection connection;
        if (damageFromServer) {
            QVERIFY(connection.server.write("data"));
            QByteArray record = connection.server.takeOutput();
            record[record.size() - 1] ^= 1;
            connection.client.takeIncoming(record);
        } else {
            // The server refuses a damaged record of ours with a fatal alert.
            QVERIFY(connection.client.encrypt("request"));
            QByteArray record = connection.client.outgoing().toByteArray();
            connection.client.dropOutgoing();
            record[record.size() - 1] ^= 1;
            connection.server.take(record);
            connection.client.takeIncoming(connection.server.takeOutput());
        }
        QByteArray plain;
        QCOMPARE(connection.client.decrypt(plain), Progress::failed);
        const QString failure = connection.client.failure();
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        for (int again = 0; again < 2; ++again) {
            QCOMPARE(connection.client.decrypt(plain), Progress::failed);
            QCOMPARE(connection.client.failure(), failure);
        }
        QVERIFY(!connection.client.encrypt("more"));
        QCOMPARE(connection.client.failure(), failure);
        QVERIFY(plain.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstTlsClientEngine)
#include "tst_tls_client_engine.moc"
