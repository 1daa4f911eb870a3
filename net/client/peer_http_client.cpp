#include "net/client/peer_http_client.h"

#include "core/records/stored_security_context.h"
#include "net/client/connections_ahead.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_client_error.h"
#include "net/client/http_status_error.h"
#include "net/client/peer_call.h"
#include "net/client/streaming_peer_call.h"
#include "net/security/peer_tls_configuration.h"
#include "net/security/pem_text.h"
#include "net/security/tls_identity.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopedPointer>
#include <QSslCertificate>

namespace Glintpane {

namespace {

constexpr int defaultHttpsPort = 443;

// Bodies above this size are written straight onto a connection of their own:
// QNetworkAccessManager keeps only some KiB of a body queued and hands it over in small
// pieces, one turn of the event loop each, which caps an upload at a third of the link.
// A small file stays below it and rides on the connection of its "pre-upload"; a larger
// one pays one more handshake, a few ms, and gains more: a 3840x2160 photo-like capture
// reaches the other side about 30 ms sooner. A capture's upload does not wait for that
// handshake: its connection is opened ahead while the screen is grabbed.
constexpr qint64 streamingBodyBytes = 1024 * 1024;

// Qt keeps open connections per host, port and verification name and reuses them
// without a new handshake. Naming the verification after the pins a request was made
// under gives every set of pins connections of its own, so a pinned call never rides
// on a connection that was checked against other pins, or against none. The name is
// never sent: server name indication is off, and peers are addressed by IP anyway.
QString connectionPartition(const QStringList &pins)
{
    return QLatin1String("pin-") +
           QString::fromLatin1(QCryptographicHash::hash(pins.join(u',').toLatin1(), QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(32));
}

QString endpointKeyOf(const QUrl &url)
{
    return EndpointCache::endpointKey(url.host(), url.port(defaultHttpsPort));
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection-level and proxy errors below 200; above come the
    // errors that only restate an HTTP status.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

struct PeerHttpClient::Request
{
    QByteArray method;
    QUrl url;
    std::optional<QString> expectedFingerprint;
    std::optional<QByteArray> body;
    QIODevice *device = nullptr;
    Headers headers;
    std::shared_ptr<CancelToken> token;
    Progress progress;
};

PeerHttpClient::PeerHttpClient(const TlsIdentity &identity, std::shared_ptr<EndpointCache> cache,
                               const PeerHttpClientOptions &options, QObject *parent)
    : QObject(parent), m_cache(std::move(cache)), m_options(options), m_tls(peerTlsConfiguration(identity)),
      m_manager(std::make_shared<QNetworkAccessManager>()), m_ahead(std::make_shared<ConnectionsAhead>())
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
    m_manager->setAutoDeleteReplies(false);
}

PeerHttpClient::PeerHttpClient(const PeerHttpClient &connections, const PeerHttpClientOptions &options,
                               QObject *parent)
    : QObject(parent), m_cache(connections.m_cache), m_options(options), m_tls(connections.m_tls),
      m_manager(connections.m_manager), m_ahead(connections.m_ahead)
{
}

QCoro::Task<PeerResponse> PeerHttpClient::get(QUrl url, std::optional<QString> expectedFingerprint,
                                              std::shared_ptr<CancelToken> token)
{
    Request request{
        "GET", std::move(url), std::move(expectedFingerprint), std::nullopt, nullptr, {}, std::move(token),
        {}};
    co_return co_await send(std::move(request));
}

QCoro::Task<PeerResponse> PeerHttpClient::post(QUrl url, std::optional<QString> expectedFingerprint,
                                               std::optional<JsonObjectText> json,
                                               std::shared_ptr<CancelToken> token)
{
    Request request{
        "POST", std::move(url), std::move(expectedFingerprint), QByteArray(), nullptr, {}, std::move(token),
        {}};
    if (json) {
        request.body = json->text();
        request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    }
    co_return co_await send(std::move(request));
}

QCoro::Task<PeerResponse> PeerHttpClient::postStream(QUrl url, std::optional<QString> expectedFingerprint,
                                                     QIODevice *body, Headers headers,
                                                     std::shared_ptr<CancelToken> token, Progress progress)
{
    Request request{"POST",
                    std::move(url),
                    std::move(expectedFingerprint),
                    std::nullopt,
                    body,
                    std::move(headers),
                    std::move(token),
                    std::move(progress)};
    const qint64 bodyBytes = bodySize(request);
    const QString endpointKey = endpointKeyOf(request.url);
    QStringList pins = pinsFor(endpointKey, request.expectedFingerprint);
    StreamingPeerCall *ahead = m_ahead->take(endpointKey, pins);
    if (!ahead && bodyBytes <= streamingBodyBytes) {
        QCoro::Task<PeerResponse> call = send(std::move(request));
        co_return co_await std::move(call);
    }

    StreamingPeerCall::Request streamed{std::move(request.url), std::move(request.headers), body, bodyBytes};
    QCoro::Task<PeerResponse> call =
        ahead ? StreamingPeerCall::postOn(ahead, std::move(streamed), std::move(request.token),
                                          std::move(request.progress))
              : StreamingPeerCall::post(m_tls, m_options, *m_cache, endpointKey, std::move(pins),
                                        std::move(streamed), std::move(request.token),
                                        std::move(request.progress));
    co_return co_await std::move(call);
}

void PeerHttpClient::openAhead(const QUrl &url, const std::optional<QString> &expectedFingerprint)
{
    const QString endpointKey = endpointKeyOf(url);
    m_ahead->open(m_tls, m_options, *m_cache, endpointKey, pinsFor(endpointKey, expectedFingerprint),
                  url.host(), quint16(url.port(defaultHttpsPort)));
}

QStringList PeerHttpClient::pinsFor(const QString &endpointKey,
                                    const std::optional<QString> &expectedFingerprint) const
{
    if (expectedFingerprint)
        return {expectedFingerprint->toLower()};
    return m_cache->expectedFingerprints(endpointKey);
}

qint64 PeerHttpClient::bodySize(const Request &request)
{
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            return value.toLongLong();
    }
    if (request.device)
        return request.device->size();
    return request.body ? request.body->size() : 0;
}

QCoro::Task<PeerResponse> PeerHttpClient::send(Request request)
{
    if (request.token && request.token->isCancelled())
        throw HttpClientError(HttpClientError::Kind::cancelled, QStringLiteral("The request was cancelled"));

    const QString endpointKey = endpointKeyOf(request.url);
    QStringList pins = pinsFor(endpointKey, request.expectedFingerprint);

    QNetworkRequest netRequest(request.url);
    netRequest.setSslConfiguration(m_tls);
    netRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    netRequest.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                            int(m_options.idleTimeout.count()));
    if (!pins.isEmpty())
        netRequest.setPeerVerifyName(connectionPartition(pins));
    // Qt undoes a compressed reply only when it asked for one itself.
    if (!m_options.automaticDecompression)
        netRequest.setRawHeader("Accept-Encoding", "identity");
    for (const auto &[name, value] : std::as_const(request.headers))
        netRequest.setRawHeader(name, value);

    QNetworkReply *reply = nullptr;
    if (request.device)
        reply = m_manager->sendCustomRequest(netRequest, request.method, request.device);
    else if (request.body)
        reply = m_manager->sendCustomRequest(netRequest, request.method, *request.body);
    else
        reply = m_manager->sendCustomRequest(netRequest, request.method);
    const QScopedPointer<QNetworkReply, QScopedPointerDeleteLater> owned(reply);
    const qint64 bodyBytes = bodySize(request);
    auto *call = new PeerCall(reply, m_options, *m_cache, endpointKey, std::move(pins), bodyBytes,
                              request.token.get(), std::move(request.progress));

    co_await qCoro(reply, &QNetworkReply::finished);

    if (const std::optional<HttpClientError> &failure = call->failure())
        throw *failure;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(reply->error()))
        throw HttpClientError(HttpClientError::Kind::connectionFailed, reply->errorString());
    // The connection's certificate, also when the reply rode on a kept-alive one.
    const QSslCertificate shown = reply->sslConfiguration().peerCertificate();
    PeerResponse response{status.toInt(), reply->readAll(), reply->rawHeader("Content-Type"),
                          shown.isNull() ? QString() : derFingerprint(shown.toDer())};
    if (response.status < 200 || response.status > 299)
        throw HttpStatusError(std::move(response));
    co_return response;
}

std::shared_ptr<PeerHttpClient>
createPeerHttpClient(std::chrono::milliseconds connectTimeout, const StoredSecurityContext &securityContext,
                     std::shared_ptr<EndpointCache> cache, std::chrono::seconds idleTimeout,
                     bool automaticDecompression, std::optional<std::chrono::milliseconds> receiveTimeout,
                     std::optional<std::chrono::milliseconds> sendTimeout)
{
    return std::make_shared<PeerHttpClient>(TlsIdentity::fromStored(securityContext), std::move(cache),
                                            peerHttpClientOptions(connectTimeout, idleTimeout,
                                                                  automaticDecompression, receiveTimeout,
                                                                  sendTimeout));
}

PeerHttpClientOptions peerHttpClientOptions(std::chrono::milliseconds connectTimeout,
                                            std::chrono::seconds idleTimeout, bool automaticDecompression,
                                            std::optional<std::chrono::milliseconds> receiveTimeout,
                                            std::optional<std::chrono::milliseconds> sendTimeout)
{
    PeerHttpClientOptions options;
    options.connectTimeout = connectTimeout;
    options.sendTimeout = sendTimeout.value_or(connectTimeout);
    options.receiveTimeout = receiveTimeout;
    options.idleTimeout = idleTimeout;
    options.automaticDecompression = automaticDecompression;
    return options;
}

} // namespace Glintpane
