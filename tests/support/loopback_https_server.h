#pragma once

#include "net/security/tls_identity.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslServer>

using namespace Glintpane;

class QSslSocket;

// A minimal HTTP/1.1 server over TLS on 127.0.0.1 for client tests. It presents its
// own identity, asks clients for theirs, keeps connections alive and records what
// arrives, down to the byte count, so a test can prove that nothing was sent.
class LoopbackHttpsServer : public QObject
{
    Q_OBJECT

public:
    enum class Behaviour {
        answer,       // answers every request with the configured reply
        neverAnswer,  // reads requests, never answers
        stopReading,  // completes the handshake, then reads nothing
        endlessReply, // answers 200 and sends body bytes for as long as they are taken (1 GiB)
        trickleReply, // answers 200 declaring 1 KiB, then sends one byte every 100 ms
        endlessHead,  // a status line and one header line that never ends (up to 1 GiB)
        trickleHead,  // a status line, then one byte of a header line every 100 ms
    };

    struct Received
    {
        QByteArray method;
        QByteArray target;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
        QString clientFingerprint;
    };

    explicit LoopbackHttpsServer(const TlsIdentity &identity, QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // Closes a connection this long after each answer, as a server whose idle time is short
    // does (without saying so in the answer); negative: keeps it.
    void setCloseAfterAnswer(int ms) { m_closeAfterMs = ms; }
    // Ends every connection at once without closing its TLS, as the system does for a
    // process that is killed: the client sees a bare close (or a reset) and nothing more.
    void dropConnections();
    void setReply(int status, QByteArray body, QByteArray contentType = "application/json",
                  QByteArray contentEncoding = {});

    int handshakes() const { return m_handshakes; }
    qint64 bytesReceived() const { return m_bytesReceived; }
    // Reply body bytes handed to TLS so far (endless and trickled replies).
    qint64 replyBytesSent() const { return m_replyBytesSent; }
    const QList<Received> &requests() const { return m_requests; }

Q_SIGNALS:
    void requestReceived();

private:
    void accept();
    void read(QSslSocket *socket);
    bool takeRequest(QSslSocket *socket, QByteArray &buffer);
    void feedEndlessReply(QSslSocket *socket);

    QSslServer m_server;
    Behaviour m_behaviour = Behaviour::answer;
    int m_status = 200;
    int m_closeAfterMs = -1;
    QByteArray m_body = "{}";
    QByteArray m_contentType = "application/json";
    QByteArray m_contentEncoding;
    int m_handshakes = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_replyBytesSent = 0;
    QList<Received> m_requests;
    QHash<QSslSocket *, QByteArray> m_buffers;
};
