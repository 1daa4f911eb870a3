#include "support/loopback_https_server.h"

#include "net/security/pem_text.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

using namespace Glintpane;

LoopbackHttpsServer::LoopbackHttpsServer(const TlsIdentity &identity, QObject *parent) : QObject(parent)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(identity.certificate);
    tls.setPrivateKey(identity.privateKey);
    tls.setPeerVerifyMode(QSslSocket::QueryPeer);
    tls.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpsServer::accept);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("The test server cannot listen on 127.0.0.1");
}

void LoopbackHttpsServer::setReply(int status, QByteArray body, QByteArray contentType,
                                   QByteArray contentEncoding)
{
    m_status = status;
    m_body = std::move(body);
    m_contentType = std::move(contentType);
    m_contentEncoding = std::move(contentEncoding);
}

void LoopbackHttpsServer::dropConnections()
{
    for (QSslSocket *socket : findChildren<QSslSocket *>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

void LoopbackHttpsServer::accept()
{
    while (auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection())) {
        ++m_handshakes;
        socket->setParent(this);
        if (m_behaviour == Behaviour::stopReading) {
            // A small buffer that is never drained stops reading from the network.
            socket->setReadBufferSize(16 * 1024);
            continue;
        }
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        read(socket);
    }
}

void LoopbackHttpsServer::read(QSslSocket *socket)
{
    const QByteArray data = socket->readAll();
    m_bytesReceived += data.size();
    QByteArray &buffer = m_buffers[socket];
    buffer += data;
    while (takeRequest(socket, buffer)) {
    }
}

bool LoopbackHttpsServer::takeRequest(QSslSocket *socket, QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    Received request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return false;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    request.clientFingerprint = derFingerprint(socket->peerCertificate().toDer());
    m_requests.append(request);
    Q_EMIT requestReceived();

    if (m_behaviour == Behaviour::answer) {
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Reply\r\n";
        reply += "Content-Type: " + m_contentType + "\r\n";
        if (!m_contentEncoding.isEmpty())
            reply += "Content-Encoding: " + m_contentEncoding + "\r\n";
        reply += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
        socket->write(reply + m_body);
        if (m_closeAfterMs >= 0)
            QTimer::singleShot(m_closeAfterMs, socket, [socket] { socket->disconnectFromHost(); });
    } else if (m_behaviour == Behaviour::endlessReply) {
        // No length: the body runs until the connection closes.
        socket->write("HTTP/1.1 200 Reply\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
        connect(socket, &QSslSocket::encryptedBytesWritten, this,
                [this, socket] { feedEndlessReply(socket); });
        feedEndlessReply(socket);
    } else if (m_behaviour == Behaviour::trickleReply) {
        socket->write("HTTP/1.1 200 Reply\r\nContent-Type: application/json\r\nContent-Length: 1024\r\n\r\n");
        auto *drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [this, socket] {
            socket->write(" ");
            ++m_replyBytesSent;
        });
        drip->start(100);
    } else if (m_behaviour == Behaviour::endlessHead) {
        socket->write("HTTP/1.1 200 Reply\r\nX-Filler: ");
        connect(socket, &QSslSocket::encryptedBytesWritten, this,
                [this, socket] { feedEndlessReply(socket); });
        feedEndlessReply(socket);
    } else if (m_behaviour == Behaviour::trickleHead) {
        socket->write("HTTP/1.1 200 Reply\r\n");
        auto *drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [this, socket] {
            socket->write("a");
            ++m_replyBytesSent;
        });
        drip->start(100);
    }
    return true;
}

// Keeps some MiB queued, never more: what the client does not read stays unsent.
void LoopbackHttpsServer::feedEndlessReply(QSslSocket *socket)
{
    constexpr qint64 endless = qint64(1) << 30;
    static const QByteArray piece(64 * 1024, ' ');
    while (m_replyBytesSent < endless &&
           socket->bytesToWrite() + socket->encryptedBytesToWrite() < 4 * 1024 * 1024) {
        socket->write(piece);
        m_replyBytesSent += piece.size();
    }
}
