#pragma once

#include "support/test_identity.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QSslSocket>

#include <optional>

// One reply as a raw client read it off the wire.
struct RawResponse
{
    int status = 0;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// A hand-driven TLS client for tests that need control over every byte and over the
// connection (keep-alive, pipelining, hostile input). Waits spin the event loop, so the
// server under test runs meanwhile.
class RawTlsClient
{
public:
    // Presents the identity's certificate; nullptr presents none.
    explicit RawTlsClient(const TestIdentity *identity = &TestIdentity::client());

    // From `from` when given (a loopback alias stands for another host).
    bool connectTo(quint16 port, int timeoutMs = 5000, const QString &host = QStringLiteral("127.0.0.1"),
                   const QHostAddress &from = {});
    void send(const QByteArray &bytes);
    // Sends in pieces as the connection drains, like a client streaming a file, so
    // that what the server does not read stays here.
    void stream(const QByteArray &bytes);
    qsizetype unsentBytes() const;
    // The next complete reply, or nothing when none arrives in time or the server closes.
    std::optional<RawResponse> readResponse(int timeoutMs = 5000);
    bool waitForDisconnected(int timeoutMs = 5000);
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QSslSocket &socket() { return m_socket; }

private:
    void topUp();

    QSslSocket m_socket;
    QByteArray m_received;
    QByteArray m_unsent;
};

// "METHOD path HTTP/1.1" with a Host header, the extra header lines ("name: value\r\n"
// each), a content-length when there is a body, and the body.
QByteArray rawRequest(const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                      const QByteArray &extraHeaders = {});
