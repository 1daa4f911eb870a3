#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Helpers of the HTTPS benchmarks: blocking loopback clients that count complete replies
// per second, and `openssl s_server` as the yardstick. Every address is 127.0.0.1.

// One request after the other on one TLS connection. A reply counts when it has status
// 200 and ends with `body`.
double keptAliveRate(quint16 port, const QByteArray &request, const QByteArray &body, double seconds);
// The same with a new TLS connection (full handshake) for every request.
double newConnectionRate(quint16 port, const QByteArray &request, const QByteArray &body, double seconds);

// Runs a blocking client on a thread of its own while this thread's event loop serves.
double measureOnWorker(const std::function<double()> &client);

// `openssl s_server -WWW` with the test server identity, serving `body` at `path` (it
// answers HTTP/1.0 and closes after every reply).
class OpensslStaticServer
{
public:
    OpensslStaticServer(const QString &path, const QByteArray &body);
    ~OpensslStaticServer();

    // The port, or 0 when it did not start.
    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
};
