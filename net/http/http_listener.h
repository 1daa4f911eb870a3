#pragma once

#include "net/http/connection_places.h"

#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <memory>

class QSslSocket;

namespace Glintpane {

// The listening socket. It takes every connection off the kernel's queue at once and
// runs the TLS handshake on the socket itself, bounded by its own time-out, so that a
// client that stalls or drops in the handshake never holds up the ones behind it.
//
// Every socket it made that is still alive (in its handshake or serving) keeps a place
// (ConnectionPlaces says who gets one and whose place a newcomer takes when all are
// taken). A connection that gets no place is closed at once.
//
// While the process has no descriptor to spare, the kernel's queue stays readable and
// every try to take a connection fails: the listener then stops trying until a
// connection of its own has closed or a short while has passed.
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
    ~HttpListener() override;

    // Listens (as QTcpServer::listen) and takes the connections off the queue itself;
    // false, with the reason in errorString(), when it cannot listen.
    bool start(const QHostAddress &address, quint16 port);
    // Stops listening; the connections made go on.
    void stop();

    // Whether the connection on this socket may give its place to a newcomer: true from the
    // start (the handshake) and whenever it waits for a request head, or for the body of
    // an open route, with nothing left to write; false while a request is under way.
    void setCuttable(QObject *socket, bool cuttable);

Q_SIGNALS:
    // The handshake succeeded; the receiver takes the socket over (parent included).
    void connectionEncrypted(QSslSocket *socket);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void acceptQueued();
    void waitForDescriptors();
    void acceptAgain();
    void track(QSslSocket *socket, const QHostAddress &address);
    void cut(QSslSocket *socket);
    void dropHandshake(QSslSocket *socket);
    void startHandshake(QSslSocket *socket);

    const QSslConfiguration m_tls;
    const Limits m_limits;
    ConnectionPlaces m_places;
    // Replaces QTcpServer's own accepting, which would try again at every wake.
    std::unique_ptr<QSocketNotifier> m_queue; // goes before the listening socket
    QTimer m_retry;
    bool m_starved = false; // since the last connection taken; logged once
    QObject m_tracker;      // the context of the sockets' release; goes first
};

} // namespace Glintpane
