// The two sides of the hostile-network tests, run inside the namespace hosts.
//
//   hostile_peer serve --port P [--max-connections N --per-address M]
//       An HTTPS server with the product's limits (or the ones given) and one route,
//       GET /ok. Says "READY <port>"; takes "probe K" as below, on its own loopback.
//   hostile_peer clients --host IP --port P
//       Clients of that server, driven by commands:
//         "drop N"    N connections that start the TLS handshake and drop it half-way;
//                     "DROPPED N" once all are gone.
//         "idle N"    N connections that never start their handshake; "IDLE N".
//         "slow N"    N TLS connections that send a request head one byte a second (those
//                     the server takes); "SLOW N".
//         "release"   closes the idle and slow ones; "RELEASED".
//         "probe K"   K requests one after the other, each on a new connection; "PROBED
//                     <answered> <slowest ms>" (unanswered after 5 s counts as not answered).
//         "pair NAME" asks to pair under the client test identity, calling itself NAME
//                     (the rest of the line, as it is); "PAIR SENT" once the request is
//                     out, "PAIR ANSWER <status>" when it is answered.
//         "hangup"    closes that request's connection without waiting; "HUNG UP".
//       "ping" is answered "PONG"; end of input ends it.

#include "core/json/record_json.h"
#include "core/records/api_route.h"
#include "core/records/pair_dto.h"
#include "net/http/http_server.h"
#include "support/peer_console.h"
#include "support/test_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace Glintpane;

namespace {

constexpr int kProbeTimeoutMs = 5000;

HttpRouter okRouter()
{
    HttpRouter router;
    router.add("GET", "/ok",
               [](HttpRequest &) -> QCoro::Task<HttpResponse> { co_return HttpResponse::text(200, "ok"); });
    return router;
}

QSslSocket *tlsClient(QObject *parent)
{
    auto *socket = new QSslSocket(parent);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setLocalCertificate(TestIdentity::client().certificate);
    socket->setPrivateKey(TestIdentity::client().key);
    return socket;
}

class Clients : public QObject
{
public:
    Clients(QString host, quint16 port) : m_host(std::move(host)), m_port(port) {}

    void handle(const QString &line)
    {
        const QStringList words = line.split(u' ');
        const int n = words.value(1).toInt();
        if (words[0] == u"drop")
            drop(n);
        else if (words[0] == u"idle")
            idle(n);
        else if (words[0] == u"slow")
            slow(n);
        else if (words[0] == u"release")
            release();
        else if (words[0] == u"probe")
            probe(n, 0, 0);
        else if (words[0] == u"pair")
            pair(line.section(u' ', 1));
        else if (words[0] == u"hangup")
            hangUp();
    }

private:
    void drop(int n)
    {
        auto *left = new int(n);
        for (int i = 0; i < n; ++i) {
            QSslSocket *socket = tlsClient(this);
            // Connected means our first handshake message is on its way: drop it there.
            connect(socket, &QSslSocket::connected, socket, [socket] { socket->abort(); });
            connect(socket, &QSslSocket::stateChanged, socket, [socket, left](auto state) {
                if (state != QAbstractSocket::UnconnectedState)
                    return;
                socket->deleteLater();
                if (--*left == 0) {
                    delete left;
                    say(QStringLiteral("DROPPED"));
                }
            });
            socket->connectToHostEncrypted(m_host, m_port);
        }
    }

    void idle(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto *socket = new QTcpSocket(this);
            socket->connectToHost(m_host, m_port);
            m_held.push_back(socket);
        }
        say(QStringLiteral("IDLE %1").arg(n));
    }

    void slow(int n)
    {
        for (int i = 0; i < n; ++i) {
            QSslSocket *socket = tlsClient(this);
            auto *trickle = new QTimer(socket);
            auto *sent = new qsizetype(0);
            connect(socket, &QObject::destroyed, [sent] { delete sent; });
            connect(trickle, &QTimer::timeout, socket, [socket, sent] {
                static const QByteArray head =
                    "GET /ok HTTP/1.1\r\nHost: x\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
                if (*sent < head.size() - 1)
                    socket->write(head.mid((*sent)++, 1));
            });
            connect(socket, &QSslSocket::encrypted, trickle, [trickle] { trickle->start(1000); });
            socket->connectToHostEncrypted(m_host, m_port);
            m_held.push_back(socket);
        }
        say(QStringLiteral("SLOW %1").arg(n));
    }

    void release()
    {
        for (QAbstractSocket *socket : m_held)
            socket->deleteLater();
        m_held.clear();
        say(QStringLiteral("RELEASED"));
    }

    // One request at a time; the answers and the slowest time are said at the end.
    void probe(int left, int answered, qint64 slowest)
    {
        if (left == 0) {
            say(QStringLiteral("PROBED %1 %2").arg(answered).arg(slowest));
            return;
        }
        QSslSocket *socket = tlsClient(this);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        auto done = std::make_shared<bool>(false);
        auto received = std::make_shared<QByteArray>();
        const auto finish = [this, socket, clock, done, left, answered, slowest](bool ok) {
            if (std::exchange(*done, true))
                return;
            socket->deleteLater();
            const qint64 took = clock->elapsed();
            QTimer::singleShot(0, this, [this, left, answered, slowest, ok, took] {
                probe(left - 1, answered + (ok ? 1 : 0), ok ? std::max(slowest, took) : slowest);
            });
        };
        connect(socket, &QSslSocket::encrypted, socket,
                [socket] { socket->write("GET /ok HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"); });
        connect(socket, &QSslSocket::readyRead, socket, [socket, received, finish] {
            *received += socket->readAll();
            if (received->startsWith("HTTP/1.1 200") && received->endsWith("ok"))
                finish(true);
        });
        connect(socket, &QSslSocket::disconnected, socket, [finish] { finish(false); });
        QTimer::singleShot(kProbeTimeoutMs, socket, [finish] { finish(false); });
        socket->connectToHostEncrypted(m_host, m_port);
    }

    void pair(const QString &alias)
    {
        const PairDto request{.info = RegisterDto{.alias = alias,
                                                  .deviceModel = QStringLiteral("Linux"),
                                                  .deviceType = DeviceType::linux,
                                                  .fingerprint = TestIdentity::client().fingerprint,
                                                  .port = m_port,
                                                  .version = QStringLiteral("G10")},
                              .pairId = QStringLiteral("asked-by-the-hostile-peer")};
        const QByteArray body = toJsonText(request);
        QSslSocket *socket = tlsClient(this);
        m_pairing = socket;
        connect(socket, &QSslSocket::encrypted, socket, [socket, body] {
            socket->write("POST " + apiRoutePath(ApiRoute::pair).toUtf8() +
                          " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            say(QStringLiteral("PAIR SENT"));
        });
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [socket, received] {
            *received += socket->readAll();
            if (received->contains("\r\n"))
                say(QStringLiteral("PAIR ANSWER ") + QString::fromLatin1(received->mid(9, 3)));
        });
        socket->connectToHostEncrypted(m_host, m_port);
    }

    void hangUp()
    {
        if (m_pairing) {
            m_pairing->abort();
            m_pairing->deleteLater();
        }
        say(QStringLiteral("HUNG UP"));
    }

    const QString m_host;
    const quint16 m_port;
    std::vector<QAbstractSocket *> m_held;
    QPointer<QSslSocket> m_pairing;
};

// Hundreds of sockets at once: more than the default soft limit of descriptors allows.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    raiseDescriptorLimit();
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("serve or clients"));
    parser.addOption({QStringLiteral("host"), QStringLiteral("server address"), QStringLiteral("ip")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("server port"), QStringLiteral("port")});
    parser.addOption(
        {QStringLiteral("max-connections"), QStringLiteral("remote places"), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("per-address"), QStringLiteral("places per address"), QStringLiteral("n")});
    parser.process(app);
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());

    std::unique_ptr<HttpServer> server;
    std::unique_ptr<Clients> clients;
    std::function<void(const QString &)> handle = [](const QString &) {};
    if (parser.positionalArguments().value(0) == u"serve") {
        HttpServerLimits limits;
        if (parser.isSet(QStringLiteral("max-connections")))
            limits.maxConnections = parser.value(QStringLiteral("max-connections")).toInt();
        if (parser.isSet(QStringLiteral("per-address")))
            limits.maxConnectionsPerAddress = parser.value(QStringLiteral("per-address")).toInt();
        server = std::make_unique<HttpServer>(TestIdentity::server().certificate, TestIdentity::server().key,
                                              okRouter(), limits);
        say(QStringLiteral("READY %1").arg(server->start(port)));
        clients = std::make_unique<Clients>(QStringLiteral("127.0.0.1"), port);
    } else {
        clients = std::make_unique<Clients>(parser.value(QStringLiteral("host")), port);
    }
    handle = [&clients](const QString &line) { clients->handle(line); };
    StdinCommands commands(handle);
    return app.exec();
}
