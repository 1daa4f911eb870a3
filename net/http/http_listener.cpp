#include "net/http/http_listener.h"

#include <QSslSocket>
#include <QTcpSocket>

HttpListener::HttpListener(int maxConnections, qsizetype socketReadBufferBytes, QObject *parent)
    : QSslServer(parent), m_maxConnections(maxConnections), m_socketReadBufferBytes(socketReadBufferBytes)
{
}

void HttpListener::incomingConnection(qintptr handle)
{
    if (m_liveSockets.size() >= m_maxConnections) {
        QTcpSocket refused;
        refused.setSocketDescriptor(handle);
        refused.abort();
        return;
    }
    QSslServer::incomingConnection(handle);
    // The base class makes the socket as its child (and deletes it again when the
    // descriptor is unusable); a socket keeps its place until it closes, also after the
    // server took it over.
    for (QObject *child : children()) {
        auto *socket = qobject_cast<QSslSocket *>(child);
        if (socket && socket->state() != QAbstractSocket::UnconnectedState &&
            !m_liveSockets.contains(socket)) {
            track(socket);
        }
    }
}

void HttpListener::track(QSslSocket *socket)
{
    m_liveSockets.insert(socket);
    // Bounds what the socket buffers while the server is not reading it.
    socket->setReadBufferSize(m_socketReadBufferBytes);
    // Not connected with the listener as the context: QSslServer cuts every connection
    // between a socket and itself when it hands the socket over. A closed socket waits
    // for its deferred deletion; its place is free already.
    const auto release = [this, socket] { m_liveSockets.remove(socket); };
    connect(socket, &QAbstractSocket::disconnected, &m_tracker, release);
    connect(socket, &QObject::destroyed, &m_tracker, release);
}
