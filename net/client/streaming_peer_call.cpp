#include "net/client/streaming_peer_call.h"

#include "core/records/cancel_token.h"
#include "net/client/connection_limit.h"
#include "net/client/connections_ahead.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_status_error.h"
#include "net/client/peer_certificate_rule.h"
#include "net/client/reply_inflation.h"
#include "net/client/tls_client_engine.h"
#include "net/security/pem_text.h"

#include <QCoroSignal>
#include <QFutureWatcher>
#include <QIODevice>
#include <QNetworkProxy>
#include <QScopedPointer>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>

namespace Glintpane {

namespace {

constexpr int defaultHttpsPort = 443;
// The body is read in blocks of this size, and written while less than the queue
// size waits on the socket: enough to keep the connection busy between two turns of
// the event loop, never the whole file. A block small enough to stay in the processor's
// cache from the read through the encryption to the socket makes the upload nearly
// twice as fast as one of a MiB.
constexpr qint64 blockBytes = 256 * 1024;
constexpr qint64 queueBytes = 1024 * 1024;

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
    StreamingPeerCall *call = openAhead(tls, options, cache, std::move(endpointKey), std::move(pins),
                                        request.url.host(), quint16(request.url.port(defaultHttpsPort)));
    QCoro::Task<PeerResponse> reply = postOn(call, std::move(request), std::move(token), std::move(progress));
    co_return co_await std::move(reply);
}

QCoro::Task<PeerResponse> StreamingPeerCall::send(QSslConfiguration tls, PeerHttpClientOptions options,
                                                  EndpointCache &cache, QString endpointKey, QStringList pins,
                                                  Request request, Pool pool,
                                                  std::shared_ptr<CancelToken> token, Progress progress)
{
    if (token && token->isCancelled())
        throw HttpClientError(HttpClientError::Kind::cancelled, QStringLiteral("The request was cancelled"));
    QCoro::Task<ConnectionLimit::Place> entering = ConnectionLimit::enter(pool.limit, endpointKey);
    const ConnectionLimit::Place place = co_await std::move(entering);
    const std::shared_ptr<ConnectionsAhead> &kept = pool.kept;
    request.keepConnection = true;
    const qint64 bodyStart = request.body ? request.body->pos() : 0;
    StreamingPeerCall *call = kept->take(endpointKey, pins);
    for (;;) {
        const bool reused = call != nullptr;
        if (!call)
            call = openAhead(tls, options, cache, endpointKey, pins, request.url.host(),
                             quint16(request.url.port(defaultHttpsPort)));
        // Deleted later: the call ends inside its socket's signals.
        std::unique_ptr<StreamingPeerCall, QScopedPointerDeleteLater> owned(std::exchange(call, nullptr));
        QCoro::Task<bool> carrying = carry(owned.get(), request, options, token, progress);
        if (!co_await std::move(carrying)) {
            if (reused && mayTryAnew(*owned, request, bodyStart))
                continue;
            throw *owned->m_failure;
        }
        PeerResponse response = replyOf(*owned);
        if (owned->m_keepable) {
            StreamingPeerCall *resting = owned.release();
            resting->rest();
            if (resting->m_done)
                resting->deleteLater();
            else
                kept->keep(endpointKey, resting, options.idleTimeout);
        }
        if (response.status < 200 || response.status > 299)
            throw HttpStatusError(std::move(response));
        co_return response;
    }
}

StreamingPeerCall *StreamingPeerCall::openAhead(const QSslConfiguration &tls,
                                                const PeerHttpClientOptions &options, EndpointCache &cache,
                                                QString endpointKey, QStringList pins, const QString &host,
                                                quint16 port)
{
    auto *call = new StreamingPeerCall(options, cache, std::move(endpointKey), std::move(pins));
    call->m_tlsConfiguration = tls;
    call->open(tls, host, port);
    return call;
}

QCoro::Task<PeerResponse> StreamingPeerCall::postOn(StreamingPeerCall *connection, Request request,
                                                    std::shared_ptr<CancelToken> token, Progress progress)
{
    QCoro::Task<PeerResponse> reply =
        postOn(connection, std::move(request), connection->m_options, std::move(token), std::move(progress));
    co_return co_await std::move(reply);
}

QCoro::Task<PeerResponse> StreamingPeerCall::postOn(StreamingPeerCall *connection, Request request,
                                                    PeerHttpClientOptions options,
                                                    std::shared_ptr<CancelToken> token, Progress progress)
{
    const qint64 bodyStart = request.body ? request.body->pos() : 0;
    // Deleted later: the call ends inside its socket's signals.
    std::unique_ptr<StreamingPeerCall, QScopedPointerDeleteLater> call(connection);
    const bool stoodWaiting = call->m_encrypted;
    QCoro::Task<bool> carrying = carry(call.get(), request, options, token, progress);
    if (!co_await std::move(carrying)) {
        if (!stoodWaiting || !mayTryAnew(*call, request, bodyStart))
            throw *call->m_failure;
        // Once more on a connection of its own.
        std::unique_ptr<StreamingPeerCall, QScopedPointerDeleteLater> fresh(
            openAhead(call->m_tlsConfiguration, options, call->m_cache, call->m_endpointKey, call->m_pins,
                      request.url.host(), quint16(request.url.port(defaultHttpsPort))));
        call = std::move(fresh);
        QCoro::Task<bool> again = carry(call.get(), std::move(request), options, token, std::move(progress));
        if (!co_await std::move(again))
            throw *call->m_failure;
    }
    PeerResponse response = replyOf(*call);
    if (response.status < 200 || response.status > 299)
        throw HttpStatusError(std::move(response));
    co_return response;
}

bool StreamingPeerCall::mayTryAnew(const StreamingPeerCall &call, const Request &request, qint64 bodyStart)
{
    return call.m_failure && call.m_failure->kind() == HttpClientError::Kind::connectionFailed &&
           !call.m_phases.replyBegan() &&
           (!request.body || (!request.body->isSequential() && request.body->seek(bodyStart)));
}

QCoro::Task<bool> StreamingPeerCall::carry(StreamingPeerCall *call, Request request,
                                           PeerHttpClientOptions options, std::shared_ptr<CancelToken> token,
                                           Progress progress)
{
    // The call holds on to the token only by a raw pointer; this frame keeps the token
    // alive meanwhile.
    if (token && token->isCancelled()) {
        call->m_failure.emplace(HttpClientError::Kind::cancelled,
                                QStringLiteral("The request was cancelled"));
        co_return false;
    }
    call->attach(std::move(request), options, token.get(), std::move(progress));
    co_await qCoro(call, &StreamingPeerCall::finished);
    co_return !call->m_failure;
}

PeerResponse StreamingPeerCall::replyOf(StreamingPeerCall &call)
{
    return std::move(*call.m_response);
}

StreamingPeerCall::StreamingPeerCall(const PeerHttpClientOptions &options, EndpointCache &cache,
                                     QString endpointKey, QStringList pins)
    : m_cache(cache), m_endpointKey(std::move(endpointKey)), m_pins(std::move(pins)), m_options(options),
      m_phases(options, m_endpointKey), m_parser(options.maxHeadBytes, options.maxReplyBytes)
{
    connect(&m_phases, &CallPhases::expired, this, &StreamingPeerCall::end);
}

StreamingPeerCall::~StreamingPeerCall()
{
    // A connection that is still open (one opened ahead and never taken) closes here,
    // without its socket's signals reaching a call that is half gone.
    m_socket.disconnect(this);
    m_socket.abort();
}

void StreamingPeerCall::attach(Request request, const PeerHttpClientOptions &options, CancelToken *token,
                               Progress progress)
{
    m_options = options;
    m_phases.setOptions(m_options);
    m_parser.setLimits(m_options.maxHeadBytes, m_options.maxReplyBytes);
    m_request = std::move(request);
    m_progress = std::move(progress);
    m_hasRequest = true;
    m_phases.beginRequest(m_request.bodyBytes);
    if (token) {
        m_cancelling = connect(token, &CancelToken::cancelled, this, [this] {
            end(HttpClientError::Kind::cancelled, QStringLiteral("The request was cancelled"));
        });
    }
    for (const auto &[name, value] : std::as_const(m_request.headers)) {
        if (!isHeaderSafe(name) || !isHeaderSafe(value)) {
            end(HttpClientError::Kind::connectionFailed,
                QStringLiteral("A request header holds a line break"));
            return;
        }
    }
    // A connection still in its handshake sends the request once it is encrypted.
    if (m_encrypted)
        sendRequest();
}

void StreamingPeerCall::rest()
{
    disconnect(m_cancelling);
    m_request = Request();
    m_progress = {};
    m_hasRequest = false;
    m_parser.reset();
    m_block.clear();
    m_bodyQueued = m_bodyReported = 0;
    m_stopWriting = m_keepable = m_undoesCompression = false;
    m_response.reset();
    m_failure.reset();
    m_done = false;
    m_phases.reuse();
    // What came meanwhile was not seen: a close, or bytes that no request asked for.
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        end(HttpClientError::Kind::connectionFailed, QStringLiteral("Connection closed"));
    else if (m_socket.bytesAvailable() > 0)
        arrived();
}

void StreamingPeerCall::open(const QSslConfiguration &tls, const QString &host, quint16 port)
{
    if (m_pins.isEmpty()) {
        m_tls = std::make_shared<TlsClientEngine>(
            tls, [this](const QByteArray &certificate) { return decideCertificate(certificate); });
    } else {
        // Decided on the worker that runs the handshake's step, from copies.
        m_tls = std::make_shared<TlsClientEngine>(
            tls,
            [pins = m_pins, key = m_endpointKey, shown = m_shownCertificate](const QByteArray &certificate) {
                *shown = certificate;
                return pinnedCertificateRefusal(key, pins, certificate);
            });
    }
    connect(&m_socket, &QTcpSocket::connected, this, &StreamingPeerCall::connected);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &StreamingPeerCall::written);
    connect(&m_socket, &QTcpSocket::readyRead, this, &StreamingPeerCall::arrived);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &StreamingPeerCall::connectionEnded);
    connect(&m_socket, &QTcpSocket::disconnected, this, &StreamingPeerCall::connectionEnded);
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // Unbuffered: a write goes to the kernel at once, whole where it fits; only what the
    // kernel does not take yet waits in the socket's buffer.
    m_socket.connectToHost(host, port, QIODevice::ReadWrite | QIODevice::Unbuffered);
}

// Runs inside the handshake, when the peer's certificate has arrived and before any
// byte of the request can be written.
std::optional<QString> StreamingPeerCall::decideCertificate(const QByteArray &certificate)
{
    std::optional<QString> refusal = peerCertificateRefusal(m_cache, m_endpointKey, m_pins, certificate);
    if (!refusal)
        m_shownFingerprint = derFingerprint(certificate);
    return refusal;
}

void StreamingPeerCall::connected()
{
    if (m_done)
        return;
    m_phases.tcpConnected();
    advanceHandshake();
}

// A step of the handshake may sign with this device's key, some ms of work: under pins it
// runs on a worker, so that the event loop meanwhile serves other calls (a capture's
// "pre-upload" goes out while its upload's connection is still being set up). Bytes that
// arrive during the step wait for it.
void StreamingPeerCall::advanceHandshake()
{
    if (m_stepping)
        return;
    if (m_pins.isEmpty()) {
        handshakeStepped(m_tls->handshake());
        return;
    }
    m_stepping = true;
    auto *step = new QFutureWatcher<TlsClientEngine::Progress>(this);
    connect(step, &QFutureWatcherBase::finished, this, [this, step] {
        step->deleteLater();
        m_stepping = false;
        if (m_done)
            return;
        if (!m_shownCertificate->isEmpty()) {
            const QString fingerprint = derFingerprint(*m_shownCertificate);
            m_shownCertificate->clear();
            m_cache.checkPeerCertificate(fingerprint, m_endpointKey);
            if (!m_tls->certificateRefused())
                m_shownFingerprint = fingerprint;
        }
        const TlsClientEngine::Progress progress = step->result();
        const bool more = !m_heldIncoming.isEmpty();
        if (more)
            m_tls->takeIncoming(std::exchange(m_heldIncoming, {}));
        if (progress == TlsClientEngine::Progress::waiting && more) {
            flushOutgoing();
            advanceHandshake();
            return;
        }
        handshakeStepped(progress);
    });
    // The worker holds the engine: a call that ends meanwhile does not pull it away.
    step->setFuture(QtConcurrent::run([engine = m_tls] { return engine->handshake(); }));
}

void StreamingPeerCall::handshakeStepped(TlsClientEngine::Progress progress)
{
    flushOutgoing();
    if (progress == TlsClientEngine::Progress::failed) {
        end(m_tls->certificateRefused() ? HttpClientError::Kind::certificateRefused
                                        : HttpClientError::Kind::connectionFailed,
            m_tls->failure());
        return;
    }
    if (progress == TlsClientEngine::Progress::done)
        encrypted();
}

void StreamingPeerCall::encrypted()
{
    m_encrypted = true;
    if (m_hasRequest) {
        sendRequest();
        return;
    }
    // Opened ahead: it waits for its request, with no time-out running meanwhile.
    m_phases.awaitRequest();
    readReply();
}

void StreamingPeerCall::sendRequest()
{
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
    QByteArray head = m_request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + ':' +
                      QByteArray::number(url.port(defaultHttpsPort)) + "\r\n";
    for (const auto &[name, value] : std::as_const(m_request.headers))
        head += name + ": " + value + "\r\n";
    if (!hasHeader(m_request.headers, "Content-Length") &&
        (m_request.bodyBytes > 0 || m_request.method != "GET"))
        head += "Content-Length: " + QByteArray::number(m_request.bodyBytes) + "\r\n";
    // A client that undoes compression asks for it, as browsers do; another takes the
    // reply as it comes. A caller that names an encoding itself gets the body as sent.
    m_undoesCompression =
        m_options.automaticDecompression && !hasHeader(m_request.headers, "Accept-Encoding");
    if (!hasHeader(m_request.headers, "Accept-Encoding"))
        head += m_undoesCompression ? "Accept-Encoding: gzip, deflate\r\n" : "Accept-Encoding: identity\r\n";
    if (!m_request.keepConnection)
        head += "Connection: close\r\n";
    head += "\r\n";
    if (send(head))
        fillQueue();
    // Records that came with the end of the handshake (a quick reply, a close).
    readReply();
}

// Encrypts and hands the bytes to the socket; false when the call ended.
bool StreamingPeerCall::send(QByteArrayView plain)
{
    if (!m_tls->encrypt(plain)) {
        end(HttpClientError::Kind::connectionFailed, m_tls->failure());
        return false;
    }
    // A request written onto a connection that is gone is never sent: the call ends
    // rather than wait for a reply to it.
    if (!flushOutgoing())
        connectionEnded();
    return !m_done;
}

bool StreamingPeerCall::flushOutgoing()
{
    const QByteArrayView bytes = m_tls->outgoing();
    if (bytes.isEmpty())
        return true;
    if (m_socket.state() != QAbstractSocket::ConnectedState ||
        m_socket.write(bytes.data(), bytes.size()) != bytes.size())
        return false;
    m_tls->dropOutgoing();
    return true;
}

qint64 StreamingPeerCall::queuedBytes() const
{
    return m_socket.bytesToWrite();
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
        if (!send(QByteArrayView(m_block.constData(), got)))
            return;
        m_bodyQueued += got;
    }
    reportSent();
}

// Some of what was handed to the socket went out: room for more.
void StreamingPeerCall::written()
{
    if (!m_done && m_encrypted && m_hasRequest)
        fillQueue();
}

// Progress as the body leaves the socket, and the end of sending once all of it has.
// A write the kernel takes whole reports no bytesWritten, so this follows every fill.
void StreamingPeerCall::reportSent()
{
    if (m_done || !m_encrypted || !m_hasRequest || m_stopWriting)
        return;
    const qint64 total = m_request.bodyBytes;
    const qint64 bodySent = std::clamp<qint64>(m_bodyQueued - queuedBytes(), m_bodyReported, total);
    if (bodySent > m_bodyReported) {
        m_bodyReported = bodySent;
        if (m_progress)
            m_progress(bodySent, total);
        if (m_done)
            return;
    }
    if (m_phases.isSending() && m_bodyQueued == total && queuedBytes() == 0)
        m_phases.requestWritten();
}

void StreamingPeerCall::arrived()
{
    if (m_done)
        return;
    const QByteArray bytes = m_socket.readAll();
    // An unbuffered socket tells of a peer's bare close (a killed process says no TLS
    // goodbye), or of a reset, only by the read that finds the connection gone: no signal
    // follows. What came before the end is read first.
    const bool gone = m_socket.state() == QAbstractSocket::UnconnectedState;
    if (m_stepping) {
        m_heldIncoming += bytes;
    } else if (!bytes.isEmpty()) {
        m_tls->takeIncoming(bytes);
        if (!m_encrypted)
            advanceHandshake();
        else
            readReply();
    }
    if (gone)
        connectionEnded();
}

void StreamingPeerCall::readReply()
{
    if (m_done || !m_encrypted)
        return;
    QByteArray bytes;
    const TlsClientEngine::Progress progress = m_tls->decrypt(bytes);
    flushOutgoing();
    if (!bytes.isEmpty() && !m_hasRequest) {
        end(HttpClientError::Kind::connectionFailed,
            QLatin1String("Data before any request from ") + m_endpointKey);
        return;
    }
    if (!bytes.isEmpty()) {
        // A reply before the whole body was written refuses the rest of it.
        m_stopWriting = m_stopWriting || m_phases.isSending();
        m_phases.replyActivity();
        m_parser.feed(bytes);
        if (m_parser.failure()) {
            end(m_parser.isTooLarge() ? HttpClientError::Kind::replyTooLarge
                                      : HttpClientError::Kind::connectionFailed,
                *m_parser.failure() + QLatin1String(" from ") + m_endpointKey);
            return;
        }
        if (m_parser.isComplete()) {
            succeed();
            return;
        }
    }
    if (progress == TlsClientEngine::Progress::failed)
        end(HttpClientError::Kind::connectionFailed, m_tls->failure());
    else if (progress == TlsClientEngine::Progress::done) {
        m_peerClosed = true; // the peer closed its side of the connection
        connectionEnded();
    }
}

void StreamingPeerCall::connectionEnded()
{
    if (m_done)
        return;
    if (m_socket.bytesAvailable() > 0)
        arrived();
    if (m_done)
        return;
    // Before the handshake ends no reply has a head: the end is a failure.
    const bool closedByPeer = m_peerClosed || m_socket.error() == QAbstractSocket::RemoteHostClosedError ||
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
    // Kept only when all of the request went out and the reply ended where its framing
    // says, with the connection still up.
    m_keepable = m_request.keepConnection && m_parser.leavesConnectionOpen() && !m_stopWriting &&
                 !m_peerClosed && m_bodyQueued == m_request.bodyBytes && queuedBytes() == 0 &&
                 m_socket.state() == QAbstractSocket::ConnectedState;
    const QByteArray encoding = m_parser.contentEncoding();
    m_response = m_parser.takeResponse();
    m_response->peerFingerprint = m_shownFingerprint;
    if (m_undoesCompression && ReplyInflation::undoes(encoding)) {
        std::variant<QByteArray, ReplyInflation::Failure> inflated =
            ReplyInflation::inflate(m_response->body, m_options.maxReplyBytes);
        if (const auto *failure = std::get_if<ReplyInflation::Failure>(&inflated)) {
            m_keepable = false;
            m_response.reset();
            if (*failure == ReplyInflation::Failure::tooLarge)
                end(HttpClientError::Kind::replyTooLarge,
                    QLatin1String("The reply from ") + m_endpointKey + QLatin1String(" is too large"));
            else
                end(HttpClientError::Kind::connectionFailed, QLatin1String("The compressed reply from ") +
                                                                 m_endpointKey +
                                                                 QLatin1String(" is malformed"));
            return;
        }
        m_response->body = std::get<QByteArray>(std::move(inflated));
    }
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
            if (!m_keepable)
                m_socket.abort();
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace Glintpane
