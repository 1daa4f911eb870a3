#pragma once

#include <QSet>
#include <QSslServer>

// The listening TLS socket. It tracks every socket it made that is still alive (in its
// handshake or serving) and closes new connections at once above the limit, so that a
// flood of connections cannot exhaust the process.
class HttpListener : public QSslServer
{
public:
    HttpListener(int maxConnections, qsizetype socketReadBufferBytes, QObject *parent);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void track(QSslSocket *socket);

    const int m_maxConnections;
    const qsizetype m_socketReadBufferBytes;
    QSet<QObject *> m_liveSockets;
    QObject m_tracker; // the context of the sockets' release; goes first
};
