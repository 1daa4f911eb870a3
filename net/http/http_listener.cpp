#include "net/http/http_listener.h"

#include "net/http/accepted_descriptor.h"

#include <QSslSocket>
#include <QTimer>

HttpListener::HttpListener(QSslConfiguration tls, Limits limits, QObject *parent)
    : QTcpServer(parent), m_tls(std::move(tls)), m_limits(limits)
{
}

void HttpListener::incomingConnection(qintptr handle)
{
    const QHostAddress address = accepted_descriptor::peerAddress(handle);
    if (address.isNull() || !admits(address)) {
        accepted_descriptor::refuse(handle);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    track(socket, address);
    startHandshake(socket);
}

bool HttpListener::admits(const QHostAddress &address) const
{
    if (m_perAddress.value(address) >= m_limits.maxConnectionsPerAddress)
        return false;
    if (address.isLoopback())
        return m_loopbackCount < m_limits.maxConnectionsPerAddress;
    return m_remoteCount < m_limits.maxConnections;
}

void HttpListener::track(QSslSocket *socket, const QHostAddress &address)
{
    m_liveSockets.insert(socket, address);
    ++m_perAddress[address];
    ++(address.isLoopback() ? m_loopbackCount : m_remoteCount);
    // Not connected with the listener as the context: the handshake's connections to the
    // listener are cut when the socket is handed over. A closed socket waits for its
    // deferred deletion; its place is free already.
    connect(socket, &QAbstractSocket::disconnected, &m_tracker, [this, socket] { release(socket); });
    connect(socket, &QObject::destroyed, &m_tracker, [this, socket] { release(socket); });
}

void HttpListener::release(QObject *socket)
{
    const auto found = m_liveSockets.constFind(socket);
    if (found == m_liveSockets.cend())
        return;
    const QHostAddress address = *found;
    m_liveSockets.erase(found);
    if (--m_perAddress[address] <= 0)
        m_perAddress.remove(address);
    --(address.isLoopback() ? m_loopbackCount : m_remoteCount);
}

void HttpListener::startHandshake(QSslSocket *socket)
{
    // Bounds what the socket buffers while the server is not reading it.
    socket->setReadBufferSize(m_limits.socketReadBufferBytes);
    socket->setSslConfiguration(m_tls);

    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    const auto drop = [this, socket] {
        disconnect(socket, nullptr, this, nullptr);
        release(socket);
        socket->abort();
        socket->deleteLater();
    };
    connect(deadline, &QTimer::timeout, this, drop);
    connect(socket, &QAbstractSocket::errorOccurred, this, drop);
    connect(socket, &QAbstractSocket::disconnected, this, drop);
    connect(socket, &QSslSocket::encrypted, this, [this, socket, deadline] {
        disconnect(socket, nullptr, this, nullptr);
        delete deadline;
        Q_EMIT connectionEncrypted(socket);
    });
    deadline->start(m_limits.handshakeTimeout);
    socket->startServerEncryption();
}
