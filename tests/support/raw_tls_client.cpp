#include "support/raw_tls_client.h"

#include "support/wait_until.h"

#include <QSslConfiguration>

RawTlsClient::RawTlsClient(const TestIdentity *identity)
{
    QSslConfiguration tls = m_socket.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (identity) {
        tls.setLocalCertificate(identity->certificate);
        tls.setPrivateKey(identity->key);
    }
    m_socket.setSslConfiguration(tls);
    QObject::connect(&m_socket, &QSslSocket::encryptedBytesWritten, &m_socket, [this] { topUp(); });
}

bool RawTlsClient::connectTo(quint16 port, int timeoutMs, const QString &host, const QHostAddress &from)
{
    if (!from.isNull() && !m_socket.bind(from)) {
        return false;
    }
    m_socket.connectToHostEncrypted(host, port);
    waitUntil([&] { return m_socket.isEncrypted() || m_socket.state() == QAbstractSocket::UnconnectedState; },
              timeoutMs);
    return m_socket.isEncrypted();
}

void RawTlsClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
}

void RawTlsClient::stream(const QByteArray &bytes)
{
    m_unsent += bytes;
    topUp();
}

qsizetype RawTlsClient::unsentBytes() const
{
    return m_unsent.size() + m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite();
}

void RawTlsClient::topUp()
{
    constexpr qsizetype kPiece = 256 * 1024;
    if (!m_unsent.isEmpty() && m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite() < kPiece) {
        m_socket.write(m_unsent.first(std::min(kPiece, m_unsent.size())));
        m_unsent.remove(0, std::min(kPiece, m_unsent.size()));
    }
}

std::optional<RawResponse> RawTlsClient::readResponse(int timeoutMs)
{
    RawResponse response;
    qsizetype headEnd = -1;
    qsizetype total = -1;
    const bool complete = waitUntil(
        [&] {
            m_received += m_socket.readAll();
            if (headEnd < 0) {
                headEnd = m_received.indexOf("\r\n\r\n");
                if (headEnd < 0) {
                    return false;
                }
                const QList<QByteArray> lines = m_received.first(headEnd).split('\n');
                response.status = lines.value(0).split(' ').value(1).toInt();
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    response.headers.insert(lines[i].first(colon).trimmed().toLower(),
                                            lines[i].sliced(colon + 1).trimmed());
                }
                total = headEnd + 4 + response.headers.value("content-length").toLongLong();
            }
            return m_received.size() >= total;
        },
        timeoutMs);
    if (!complete) {
        return std::nullopt;
    }
    response.body = m_received.sliced(headEnd + 4, total - headEnd - 4);
    m_received.remove(0, total);
    return response;
}

bool RawTlsClient::waitForDisconnected(int timeoutMs)
{
    return waitUntil(
        [&] {
            m_received += m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

QByteArray rawRequest(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                      const QByteArray &extraHeaders)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nhost: 127.0.0.1\r\n" + extraHeaders;
    if (!body.isEmpty()) {
        request += "content-length: " + QByteArray::number(body.size()) + "\r\n";
    }
    return request + "\r\n" + body;
}
