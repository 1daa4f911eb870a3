#include "net/client/streaming_peer_call.h"

#include "core/records/cancel_token.h"
#include "net/client/http_status_error.h"
#include "net/client/peer_certificate_rule.h"

#include <QCoroSignal>
#include <QIODevice>
#include <QNetworkProxy>
#include <QScopedPointer>
#include <QSslConfiguration>
#include <QSslError>

namespace {

constexpr int defaultHttpsPort = 443;
// The body is read in blocks of this size, and written while less than the queue
// size waits on the socket: enough to keep the connection busy between two turns of
// the event loop, never the whole file.
constexpr qint64 blockBytes = 1024 * 1024;
constexpr qint64 queueBytes = 4 * 1024 * 1024;

bool hasHeader(const StreamingPeerCall::Headers &headers, QByteArrayView name)
{
    return std::any_of(headers.begin(), headers.end(), [name](const auto &header) {
        return QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool isHeaderSafe(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n');
}

} // namespace

QCoro::Task<PeerResponse> StreamingPeerCall::post(QSslConfiguration tls, PeerHttpClientOptions options,
                                                  EndpointCache &cache, QString endpointKey, QStringList pins,
                                                  Request request, std::shared_ptr<CancelToken> token,
                                                  Progress progress)
{
    if (token && token->isCancelled())
        throw HttpClientError(HttpClientError::Kind::cancelled, QStringLiteral("The request was cancelled"));
    // Deleted later: the call ends inside its socket's signals.
    const QScopedPointer<StreamingPeerCall, QScopedPointerDeleteLater> call(
        new StreamingPeerCall(options, cache, std::move(endpointKey), std::move(pins), std::move(request),
                              token.get(), std::move(progress)));
    call->start(tls);
    co_await qCoro(call.get(), &StreamingPeerCall::finished);
    if (call->m_failure)
        throw *call->m_failure;
    PeerResponse response = std::move(*call->m_response);
    if (response.status < 200 || response.status > 299)
        throw HttpStatusError(std::move(response));
    co_return response;
}

StreamingPeerCall::StreamingPeerCall(const PeerHttpClientOptions &options, EndpointCache &cache,
                                     QString endpointKey, QStringList pins, Request request,
                                     CancelToken *token, Progress progress)
    : m_cache(cache), m_endpointKey(std::move(endpointKey)), m_pins(std::move(pins)),
      m_request(std::move(request)), m_progress(std::move(progress)), m_phases(options, m_endpointKey)
{
    connect(&m_phases, &CallPhases::expired, this, &StreamingPeerCall::end);
    if (token) {
        connect(token, &CancelToken::cancelled, this, [this] {
            end(HttpClientError::Kind::cancelled, QStringLiteral("The request was cancelled"));
        });
    }
}

void StreamingPeerCall::start(const QSslConfiguration &tls)
{
    for (const auto &[name, value] : std::as_const(m_request.headers)) {
        if (!isHeaderSafe(name) || !isHeaderSafe(value)) {
            end(HttpClientError::Kind::connectionFailed,
                QStringLiteral("A request header holds a line break"));
            return;
        }
    }
    // Direct connections: the certificate is decided inside the handshake.
    connect(&m_socket, &QSslSocket::sslErrors, this, &StreamingPeerCall::decideCertificate);
    connect(&m_socket, &QSslSocket::encrypted, this, &StreamingPeerCall::encrypted);
    connect(&m_socket, &QSslSocket::bytesWritten, this, &StreamingPeerCall::written);
    connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, &StreamingPeerCall::checkRequestWritten);
    connect(&m_socket, &QSslSocket::readyRead, this, &StreamingPeerCall::readReply);
    connect(&m_socket, &QSslSocket::errorOccurred, this, &StreamingPeerCall::connectionEnded);
    connect(&m_socket, &QSslSocket::disconnected, this, &StreamingPeerCall::connectionEnded);
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.setSslConfiguration(tls);
    m_socket.connectToHostEncrypted(m_request.url.host(), quint16(m_request.url.port(defaultHttpsPort)));
}

// Runs inside the handshake: errors left unignored make it fail by itself (the call
// ends when the socket reports it), and nothing of the request is written before
// `encrypted`.
void StreamingPeerCall::decideCertificate(const QList<QSslError> &errors)
{
    if (m_certificateAccepted)
        return;
    const std::optional<QString> refusal =
        peerCertificateRefusal(m_cache, m_endpointKey, m_pins, m_socket.peerCertificate(), errors);
    m_certificateAccepted = !refusal;
    if (!refusal)
        m_socket.ignoreSslErrors();
    else if (!m_failure)
        m_failure.emplace(HttpClientError::Kind::certificateRefused, *refusal);
}

void StreamingPeerCall::encrypted()
{
    // With no authority trusted every handshake raises errors; should one not, the
    // certificate is decided here, still before the first byte of the request.
    if (!m_certificateAccepted)
        decideCertificate({});
    if (m_done)
        return;
    if (!*m_certificateAccepted) {
        finish();
        return;
    }
    m_phases.connected();

    const QUrl &url = m_request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    QByteArray head = "POST " + target + " HTTP/1.1\r\nHost: " + host + ':' +
                      QByteArray::number(url.port(defaultHttpsPort)) + "\r\n";
    for (const auto &[name, value] : std::as_const(m_request.headers))
        head += name + ": " + value + "\r\n";
    if (!hasHeader(m_request.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(m_request.bodyBytes) + "\r\n";
    // The reply is read as it comes: never compressed.
    if (!hasHeader(m_request.headers, "Accept-Encoding"))
        head += "Accept-Encoding: identity\r\n";
    head += "Connection: close\r\n\r\n";
    m_headBytes = head.size();
    m_socket.write(head);
    fillQueue();
}

qint64 StreamingPeerCall::queuedBytes() const
{
    return m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite();
}

void StreamingPeerCall::fillQueue()
{
    while (!m_done && !m_stopWriting && m_bodyQueued < m_request.bodyBytes && queuedBytes() < queueBytes) {
        const qint64 wanted = std::min(blockBytes, m_request.bodyBytes - m_bodyQueued);
        m_block.resize(wanted);
        const qint64 got = m_request.body->read(m_block.data(), wanted);
        if (got <= 0) {
            const QString reason = m_request.body->errorString();
            end(HttpClientError::Kind::connectionFailed,
                QStringLiteral("The request body ended early") +
                    (reason.isEmpty() || got == 0 ? QString() : QStringLiteral(": ") + reason));
            return;
        }
        m_socket.write(m_block.constData(), got);
        m_bodyQueued += got;
    }
}

// Bytes of the request taken over by the encryption, on their way out.
void StreamingPeerCall::written(qint64 bytes)
{
    m_handedOver += bytes;
    const qint64 bodySent = std::clamp<qint64>(m_handedOver - m_headBytes, 0, m_request.bodyBytes);
    if (m_progress && bodySent > 0 && !m_stopWriting)
        m_progress(bodySent, m_request.bodyBytes);
    fillQueue();
    checkRequestWritten();
}

void StreamingPeerCall::checkRequestWritten()
{
    if (m_done || m_stopWriting || !m_phases.isSending())
        return;
    fillQueue();
    if (m_bodyQueued == m_request.bodyBytes && queuedBytes() == 0)
        m_phases.requestWritten();
}

void StreamingPeerCall::readReply()
{
    if (m_done)
        return;
    const QByteArray bytes = m_socket.readAll();
    if (bytes.isEmpty())
        return;
    // A reply before the whole body was written refuses the rest of it.
    m_stopWriting = m_stopWriting || m_phases.isConnecting() || m_phases.isSending();
    m_phases.replyActivity();
    m_parser.feed(bytes);
    if (m_parser.failure())
        end(HttpClientError::Kind::connectionFailed,
            *m_parser.failure() + QLatin1String(" from ") + m_endpointKey);
    else if (m_parser.isComplete())
        succeed();
}

void StreamingPeerCall::connectionEnded()
{
    if (m_done)
        return;
    if (m_failure) {
        finish();
        return;
    }
    if (m_socket.bytesAvailable() > 0)
        readReply();
    if (m_done)
        return;
    const bool closedByPeer = m_socket.error() == QAbstractSocket::RemoteHostClosedError ||
                              m_socket.state() == QAbstractSocket::UnconnectedState;
    if (closedByPeer && m_parser.hasHead()) {
        m_parser.finish();
        if (m_parser.isComplete()) {
            succeed();
            return;
        }
    }
    const QString reason = m_socket.error() == QAbstractSocket::UnknownSocketError
                               ? QStringLiteral("Connection closed")
                               : m_socket.errorString();
    end(HttpClientError::Kind::connectionFailed, reason);
}

void StreamingPeerCall::succeed()
{
    m_response = m_parser.takeResponse();
    finish();
}

void StreamingPeerCall::end(HttpClientError::Kind kind, const QString &message)
{
    if (m_done)
        return;
    if (!m_failure)
        m_failure.emplace(kind, message);
    finish();
}

void StreamingPeerCall::finish()
{
    m_done = true;
    m_phases.finish();
    // The socket is closed and the end told on the next turn, outside the socket's
    // signals; until then every handler sees the call done and writes nothing more.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_socket.abort();
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}
