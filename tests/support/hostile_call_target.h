#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

#include <functional>

class QSslSocket;

// A peer that the instance under test calls, answering as a hostile one would: HTTPS
// with the client test identity, every route but one answered 200 "{}", that one (or
// every connection's handshake) as its mode says.
class HostileCallTarget : public QTcpServer
{
public:
    enum class Mode {
        endlessHead,      // a head that never ends, as fast as the connection takes it, up to 512 MiB
        trickleBody,      // a head, then the body one byte every 100 ms
        silentThenReply,  // silence for the delay, then a real reply
        stallHandshake,   // every connection: TCP accepted, then silence
        partialHandshake, // every connection: the first bytes of a TLS record that never comes whole
        rotate,           // each new connection the next of the four hostile modes, for every route
    };

    // "endless-head", "trickle-body", "silent-then-reply", "stall-handshake",
    // "partial-handshake", "rotate".
    static Mode modeNamed(const QString &name);

    // `route`: the last part of the path ("pair", "pre-upload").
    HostileCallTarget(const QString &route, Mode mode, int delayMs = 0);

    // Told of every request that reaches it.
    std::function<void(const QByteArray &method, const QString &path)> onRequest;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answerWhole(QSslSocket *socket, QByteArray &received, Mode mode);
    QByteArray realBody() const;

    const QString m_route;
    const Mode m_mode;
    const int m_delayMs;
    int m_connections = 0;
};
