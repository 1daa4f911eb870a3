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
//
//   hostile_peer body-flood --host IP --port P --from A.B.C.D --addresses N --per-address M
//       Adds the N addresses from A.B.C.D up to this host's eth0 and keeps M TLS
//       connections from each open, each a "POST hello" that declares a body of 60,000
//       bytes and sends one byte of it every 10 s (a closed one is opened again).
//       "FLOODING <open>" once N times M connections have sent their heads.
//   hostile_peer ask --host IP --port P
//       "ask K": K "GET info" requests one after the other, each on a new connection;
//       "ASKED <answered> <slowest ms>" (unanswered after 5 s counts as not answered).
//   hostile_peer trickle-upload --host IP --port P --pair-id ID
//       A paired device with an identity of its own: says "READY <fingerprint>"; "start"
//       offers one file of 1 MiB with the pairing id ID ("pre-upload") and uploads it at
//       10 bytes a second: "UPLOADING" once the upload's head is out, "UPLOAD ENDED
//       <status, 0 when closed without a reply>" when the server ends it.
//   hostile_peer target --port P --route R --mode M [--delay-ms D]
//       A peer that the instance under test calls: HTTPS on P with the client test
//       identity, answering every route but R with 200 "{}", and R as M says:
//         "endless-head"      a head that never ends ("X-Evil: aaaa..." as fast as the
//                             connection takes it, up to 512 MiB, then silence);
//         "trickle-body"      a head, then the body one byte every 100 ms;
//         "silent-then-reply" silence for D ms, then a real reply ("pair": this peer's
//                             description and a pairing id);
//       or all its connections, whatever the route:
//         "stall-handshake"   TCP accepted, then silence;
//         "partial-handshake" the first bytes of a TLS record that never comes whole.
//       Says "READY <port>", "REACHED <method> <path>" for each request. Takes
//       "ask-capture <ip> <port>": asks the instance there (paired with this identity)
//       for a capture, whose "pre-upload" then comes here; "ASKED <status line>".

#include "core/json/json_object_text.h"
#include "core/json/record_json.h"
#include "core/records/api_route.h"
#include "core/records/capture_dto.h"
#include "core/records/pair_dto.h"
#include "net/http/http_server.h"
#include "net/security/security_context_generator.h"
#include "net/security/tls_identity.h"
#include "support/hostile_call_target.h"
#include "support/peer_console.h"
#include "support/test_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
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

// --- hostile clients of a whole instance's server --------------------------------------

QByteArray requestTo(const QString &host, const QByteArray &method, const QByteArray &path,
                     const QByteArray &body = {}, qsizetype declared = -1)
{
    return method + ' ' + path + " HTTP/1.1\r\nhost: " + host.toUtf8() +
           "\r\ncontent-type: application/json\r\ncontent-length: " +
           QByteArray::number(declared < 0 ? body.size() : declared) + "\r\n\r\n" + body;
}

// The status of the first reply in `received`, once its head and its body are complete;
// 0 before.
int completeReplyStatus(const QByteArray &received, QByteArray *body = nullptr)
{
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    const QByteArray head = received.first(headEnd).toLower();
    const qsizetype at = head.indexOf("content-length:");
    const qsizetype length =
        at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    if (received.size() < headEnd + 4 + length)
        return 0;
    if (body)
        *body = received.mid(headEnd + 4, length);
    return received.mid(9, 3).toInt();
}

// Connections from many addresses of this host, each holding a body of "hello" open.
class BodyFlood : public QObject
{
public:
    BodyFlood(QString host, quint16 port, const QString &first, int addresses, int perAddress)
        : m_host(std::move(host)), m_port(port), m_target(addresses * perAddress)
    {
        const QHostAddress base(first);
        for (int i = 0; i < addresses; ++i) {
            const QString address = QHostAddress(base.toIPv4Address() + quint32(i)).toString();
            if (QProcess::execute("ip", {"addr", "add", address + "/24", "dev", "eth0"}) != 0)
                say(QStringLiteral("FAILED cannot add ") + address);
            for (int j = 0; j < perAddress; ++j)
                open(address);
        }
    }

private:
    void open(const QString &from)
    {
        QSslSocket *socket = tlsClient(this);
        socket->bind(QHostAddress(from));
        auto *trickle = new QTimer(socket);
        connect(trickle, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        connect(socket, &QSslSocket::encrypted, socket, [this, socket, trickle] {
            socket->write(requestTo(m_host, "POST", "/korvel/remote/hello", "{", 60000));
            trickle->start(10000);
            ++m_open;
            if (!m_said && m_open == m_target) {
                m_said = true;
                say(QStringLiteral("FLOODING %1").arg(m_open));
            }
        });
        connect(socket, &QSslSocket::stateChanged, this, [this, socket, from](auto state) {
            if (state != QAbstractSocket::UnconnectedState)
                return;
            if (socket->isEncrypted())
                --m_open;
            socket->deleteLater();
            // As a flooding host does: a place it lost is asked for again.
            QTimer::singleShot(100, this, [this, from] { open(from); });
        });
        socket->connectToHostEncrypted(m_host, m_port);
    }

    const QString m_host;
    const quint16 m_port;
    const int m_target;
    int m_open = 0;
    bool m_said = false;
};

// A fresh host's "info" requests, one after the other.
void askInfo(const QString &host, quint16 port, int left, int answered, qint64 slowest)
{
    if (left == 0) {
        say(QStringLiteral("ASKED %1 %2").arg(answered).arg(slowest));
        return;
    }
    QSslSocket *socket = tlsClient(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto done = std::make_shared<bool>(false);
    auto received = std::make_shared<QByteArray>();
    const auto finish = [=](bool ok) {
        if (std::exchange(*done, true))
            return;
        socket->deleteLater();
        const qint64 took = clock->elapsed();
        QTimer::singleShot(0, qApp, [=] {
            askInfo(host, port, left - 1, answered + (ok ? 1 : 0), ok ? std::max(slowest, took) : slowest);
        });
    };
    QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, host] {
        socket->write("GET /korvel/remote/info?deviceId=0123456789abcdef0123456789abcdef01234567 HTTP/1.1\r\n"
                      "host: " +
                      host.toUtf8() + "\r\nconnection: close\r\n\r\n");
    });
    QObject::connect(socket, &QSslSocket::readyRead, socket, [socket, received, finish] {
        *received += socket->readAll();
        if (const int status = completeReplyStatus(*received))
            finish(status == 200);
    });
    QObject::connect(socket, &QSslSocket::disconnected, socket, [finish] { finish(false); });
    QTimer::singleShot(kProbeTimeoutMs, socket, [finish] { finish(false); });
    socket->connectToHostEncrypted(host, port);
}

// A paired device that announces one file and uploads it at 10 bytes a second.
class TricklingUpload : public QObject
{
public:
    static constexpr qsizetype kFileSize = 1 << 20;

    TricklingUpload(QString host, quint16 port, QString pairId)
        : m_host(std::move(host)), m_port(port), m_pairId(std::move(pairId)),
          m_stored(generateSecurityContext(QStringLiteral("Trickler"))),
          m_identity(TlsIdentity::fromStored(m_stored))
    {
        say(QStringLiteral("READY ") + m_stored.certificateHash);
    }

    void handle(const QString &line)
    {
        if (line == u"start")
            offer();
    }

private:
    QSslSocket *socket()
    {
        auto *socket = new QSslSocket(this);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setLocalCertificate(m_identity.certificate);
        socket->setPrivateKey(m_identity.privateKey);
        return socket;
    }

    void offer()
    {
        const QJsonObject file{
            {"id", "f1"}, {"fileName", "slow.png"}, {"size", qint64(kFileSize)}, {"fileType", "image/png"}};
        const QByteArray body =
            QJsonDocument(QJsonObject{{"pairId", m_pairId}, {"files", QJsonObject{{"f1", file}}}})
                .toJson(QJsonDocument::Compact);
        QSslSocket *offering = socket();
        auto received = std::make_shared<QByteArray>();
        connect(offering, &QSslSocket::encrypted, offering, [this, offering, body] {
            offering->write(requestTo(m_host, "POST", "/korvel/remote/pre-upload", body));
        });
        connect(offering, &QSslSocket::readyRead, offering, [this, offering, received] {
            *received += offering->readAll();
            QByteArray reply;
            const int status = completeReplyStatus(*received, &reply);
            if (status == 0)
                return;
            offering->deleteLater();
            const QJsonObject answer = QJsonDocument::fromJson(reply).object();
            if (status != 200) {
                say(QStringLiteral("FAILED pre-upload answered %1 %2")
                        .arg(status)
                        .arg(QString::fromUtf8(reply)));
                return;
            }
            upload(answer.value("sessionId").toString(),
                   answer.value("files").toObject().value("f1").toString());
        });
        offering->connectToHostEncrypted(m_host, m_port);
    }

    void upload(const QString &sessionId, const QString &token)
    {
        QSslSocket *uploading = socket();
        auto *trickle = new QTimer(uploading);
        auto received = std::make_shared<QByteArray>();
        auto ended = std::make_shared<bool>(false);
        const auto end = [uploading, ended](int status) {
            if (std::exchange(*ended, true))
                return;
            say(QStringLiteral("UPLOAD ENDED %1").arg(status));
            uploading->deleteLater();
        };
        connect(trickle, &QTimer::timeout, uploading, [uploading] { uploading->write("x"); });
        connect(uploading, &QSslSocket::encrypted, uploading, [this, uploading, trickle, sessionId, token] {
            const QByteArray path =
                ("/korvel/remote/upload?sessionId=" + sessionId + "&fileId=f1&token=" + token).toUtf8();
            uploading->write(requestTo(m_host, "POST", path, {}, kFileSize));
            trickle->start(100);
            say(QStringLiteral("UPLOADING"));
        });
        connect(uploading, &QSslSocket::readyRead, uploading, [uploading, received, end] {
            *received += uploading->readAll();
            if (const int status = completeReplyStatus(*received))
                end(status);
        });
        connect(uploading, &QSslSocket::disconnected, uploading, [end] { end(0); });
        uploading->connectToHostEncrypted(m_host, m_port);
    }

    const QString m_host;
    const quint16 m_port;
    const QString m_pairId;
    const StoredSecurityContext m_stored;
    const TlsIdentity m_identity;
};

// "ask-capture <ip> <port>": asks the instance there, paired with the client identity,
// for a capture of its first monitor; "ASKED <status line>".
void askCapture(QObject *owner, const QString &host, quint16 port)
{
    QSslSocket *socket = tlsClient(owner);
    const QByteArray body = JsonObjectText(CaptureDto{.pairId = QStringLiteral("pairing-kept-by-server"),
                                                      .captureId = QStringLiteral("hostile-capture"),
                                                      .captureMode = 0,
                                                      .monitor = 0})
                                .text();
    QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, body, host] {
        socket->write("POST /korvel/remote/capture HTTP/1.1\r\nHost: " + host.toLatin1() +
                      "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    });
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [socket, received] {
        *received += socket->readAll();
        if (!received->contains("\r\n"))
            return;
        say(QStringLiteral("ASKED ") + QString::fromLatin1(received->left(received->indexOf("\r\n"))));
        socket->disconnectFromHost();
    });
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->connectToHostEncrypted(host, port);
}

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
    parser.addOption(
        {QStringLiteral("from"), QStringLiteral("the first flooding address"), QStringLiteral("ip")});
    parser.addOption(
        {QStringLiteral("addresses"), QStringLiteral("flooding addresses"), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("pair-id"), QStringLiteral("the pairing id to call with"), QStringLiteral("id")});
    parser.addOption({QStringLiteral("route"), QStringLiteral("the route a target answers badly"),
                      QStringLiteral("route")});
    parser.addOption(
        {QStringLiteral("mode"), QStringLiteral("how a target answers it"), QStringLiteral("mode")});
    parser.addOption({QStringLiteral("delay-ms"), QStringLiteral("a target's silence before it answers"),
                      QStringLiteral("ms")});
    parser.process(app);
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
    const QString mode = parser.positionalArguments().value(0);
    const QString host = parser.value(QStringLiteral("host"));
    if (mode == u"body-flood" || mode == u"ask" || mode == u"trickle-upload") {
        std::unique_ptr<BodyFlood> flood;
        std::unique_ptr<TricklingUpload> trickler;
        if (mode == u"body-flood")
            flood = std::make_unique<BodyFlood>(host, port, parser.value(QStringLiteral("from")),
                                                parser.value(QStringLiteral("addresses")).toInt(),
                                                parser.value(QStringLiteral("per-address")).toInt());
        if (mode == u"trickle-upload")
            trickler = std::make_unique<TricklingUpload>(host, port, parser.value(QStringLiteral("pair-id")));
        StdinCommands commands([&](const QString &line) {
            if (trickler)
                trickler->handle(line);
            else if (line.startsWith(u"ask "))
                askInfo(host, port, line.section(u' ', 1, 1).toInt(), 0, 0);
        });
        return app.exec();
    }
    if (mode == u"target") {
        HostileCallTarget target(parser.value(QStringLiteral("route")),
                                 HostileCallTarget::modeNamed(parser.value(QStringLiteral("mode"))),
                                 parser.value(QStringLiteral("delay-ms")).toInt());
        target.onRequest = [](const QByteArray &method, const QString &path) {
            say(QStringLiteral("REACHED %1 %2").arg(QString::fromLatin1(method), path));
        };
        if (!target.listen(QHostAddress::AnyIPv4, port)) {
            say(QStringLiteral("FAILED listen: ") + target.errorString());
            return 1;
        }
        say(QStringLiteral("READY %1").arg(target.serverPort()));
        StdinCommands commands([&target](const QString &line) {
            const QStringList words = line.split(u' ');
            if (words.value(0) == u"ask-capture" && words.size() == 3)
                askCapture(&target, words[1], quint16(words[2].toUInt()));
        });
        return app.exec();
    }

    std::unique_ptr<HttpServer> server;
    std::unique_ptr<Clients> clients;
    std::function<void(const QString &)> handle = [](const QString &) {};
    if (mode == u"serve") {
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
        clients = std::make_unique<Clients>(host, port);
    }
    handle = [&clients](const QString &line) { clients->handle(line); };
    StdinCommands commands(handle);
    return app.exec();
}
