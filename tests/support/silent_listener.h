#pragma once

#include <QTcpServer>
#include <QTcpSocket>

// A listener on 127.0.0.1 that accepts TCP connections and never says a word: a peer
// whose TLS handshake never comes.
class SilentListener : public QTcpServer
{
public:
    SilentListener() { listen(QHostAddress::LocalHost, 0); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
};
