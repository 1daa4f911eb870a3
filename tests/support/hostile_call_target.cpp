#include "support/hostile_call_target.h"

#include "core/json/json_object_text.h"
#include "core/records/pair_dto.h"
#include "support/test_identity.h"

#include <QSslSocket>
#include <QTimer>

#include <memory>

using namespace Glintpane;

namespace {

QByteArray okReply(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// As fast as the connection takes it: a MiB queued at most, up to the cap.
void endlessHead(QSslSocket *socket)
{
    constexpr qint64 cap = 512LL * 1024 * 1024;
    static const QByteArray piece(64 * 1024, 'a');
    auto sent = std::make_shared<qint64>(0);
    const auto more = [socket, sent] {
        while (*sent < cap && socket->encryptedBytesToWrite() + socket->bytesToWrite() < 1024 * 1024) {
            socket->write(piece);
            *sent += piece.size();
        }
    };
    socket->write("HTTP/1.1 200 OK\r\nX-Evil: ");
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
    more();
}

void trickleBody(QSslSocket *socket)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 60000\r\n\r\n");
    auto *trickle = new QTimer(socket);
    QObject::connect(trickle, &QTimer::timeout, socket, [socket] { socket->write(" "); });
    trickle->start(100);
}

} // namespace

HostileCallTarget::Mode HostileCallTarget::modeNamed(const QString &name)
{
    if (name == u"endless-head")
        return Mode::endlessHead;
    if (name == u"trickle-body")
        return Mode::trickleBody;
    if (name == u"stall-handshake")
        return Mode::stallHandshake;
    if (name == u"partial-handshake")
        return Mode::partialHandshake;
    if (name == u"rotate")
        return Mode::rotate;
    return Mode::silentThenReply;
}

HostileCallTarget::HostileCallTarget(const QString &route, Mode mode, int delayMs)
    : m_route(QStringLiteral("/korvel/remote/") + route), m_mode(mode), m_delayMs(delayMs)
{
}

void HostileCallTarget::incomingConnection(qintptr descriptor)
{
    static constexpr Mode rotation[] = {Mode::endlessHead, Mode::trickleBody, Mode::stallHandshake,
                                        Mode::partialHandshake};
    const Mode mode = m_mode == Mode::rotate ? rotation[m_connections++ % 4] : m_mode;
    if (mode == Mode::stallHandshake || mode == Mode::partialHandshake) {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        // Once the client's hello is in: a TLS record header that promises 16 KiB, and a
        // few bytes of it.
        auto answered = std::make_shared<bool>(mode == Mode::stallHandshake);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, answered] {
            socket->readAll();
            if (!std::exchange(*answered, true))
                socket->write(QByteArray::fromHex("1603034000") + QByteArray(20, '\x02'));
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(TestIdentity::client().certificate);
    socket->setPrivateKey(TestIdentity::client().key);
    socket->setPeerVerifyMode(QSslSocket::QueryPeer);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, received, mode] {
        *received += socket->readAll();
        answerWhole(socket, *received, mode);
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

// Answers each request once its head and its body (by Content-Length) are in.
void HostileCallTarget::answerWhole(QSslSocket *socket, QByteArray &received, Mode mode)
{
    for (;;) {
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = received.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (received.size() < headEnd + 4 + length)
            return;
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        received.remove(0, headEnd + 4 + length);
        const QString path = QString::fromLatin1(requestLine.value(1));
        if (onRequest)
            onRequest(requestLine.value(0), path);
        if (path != m_route && m_mode != Mode::rotate) {
            socket->write(okReply("{}"));
            continue;
        }
        if (mode == Mode::endlessHead)
            endlessHead(socket);
        else if (mode == Mode::trickleBody)
            trickleBody(socket);
        else
            QTimer::singleShot(m_delayMs, socket, [this, socket] { socket->write(okReply(realBody())); });
        return;
    }
}

QByteArray HostileCallTarget::realBody() const
{
    if (m_route != u"/korvel/remote/pair")
        return "{}";
    const PairDto pair{.info = RegisterDto{.alias = QStringLiteral("Hostile"),
                                           .deviceModel = QStringLiteral("Linux"),
                                           .deviceType = DeviceType::linux,
                                           .fingerprint = TestIdentity::client().fingerprint,
                                           .port = serverPort(),
                                           .version = QStringLiteral("G10"),
                                           .monitorCount = 1},
                       .pairId = QStringLiteral("hostile-pairing-id")};
    return JsonObjectText(pair).text();
}
