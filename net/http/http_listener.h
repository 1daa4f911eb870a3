#pragma once

#include <QHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpServer>

#include <chrono>

class QSslSocket;

// The listening socket. It takes every connection off the kernel's queue at once and
// runs the TLS handshake on the socket itself, bounded by its own time-out, so that a
// client that stalls or drops in the handshake never holds up the ones behind it.
//
// Every socket it made that is still alive (in its handshake or serving) keeps a place.
// One address may hold a few places only, and all remote addresses together a fixed
// number; loopback has places of its own, so a local start-up probe or "show" gets
// through whatever the network does. A connection above its limit is closed at once.
class HttpListener : public QTcpServer
{
    Q_OBJECT
public:
    struct Limits
    {
        std::chrono::milliseconds handshakeTimeout;
        int maxConnections;
        int maxConnectionsPerAddress;
        qsizetype socketReadBufferBytes;
    };

    HttpListener(QSslConfiguration tls, Limits limits, QObject *parent);

Q_SIGNALS:
    // The handshake succeeded; the receiver takes the socket over (parent included).
    void connectionEncrypted(QSslSocket *socket);

protected:
    void incomingConnection(qintptr handle) override;

private:
    bool admits(const QHostAddress &address) const;
    void track(QSslSocket *socket, const QHostAddress &address);
    void release(QObject *socket);
    void startHandshake(QSslSocket *socket);

    const QSslConfiguration m_tls;
    const Limits m_limits;
    QHash<QObject *, QHostAddress> m_liveSockets;
    QHash<QHostAddress, int> m_perAddress;
    int m_remoteCount = 0;
    int m_loopbackCount = 0;
    QObject m_tracker; // the context of the sockets' release; goes first
};
