#include "net/client/peer_http_client.h"

#include "core/records/stored_security_context.h"
#include "net/client/connection_limit.h"
#include "net/client/connections_ahead.h"
#include "net/client/endpoint_cache.h"
#include "net/client/http_client_error.h"
#include "net/client/http_status_error.h"
#include "net/client/streaming_peer_call.h"
#include "net/security/peer_tls_configuration.h"
#include "net/security/tls_identity.h"

#include <QBuffer>
#include <QIODevice>

namespace Glintpane {

namespace {

constexpr int defaultHttpsPort = 443;

// Bodies above this size go over a connection of their own, closed after the reply: a
// large upload keeps its connection busy for long, and the calls meanwhile take others.
// A small file stays below it and rides on the kept connection of its "pre-upload"; a
// larger one pays one more handshake, a few ms. A capture's upload does not wait for
// that handshake: its connection is opened ahead while the screen is grabbed.
constexpr qint64 streamingBodyBytes = 1024 * 1024;

QString endpointKeyOf(const QUrl &url)
{
    return EndpointCache::endpointKey(url.host(), url.port(defaultHttpsPort));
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
      m_kept(std::make_shared<ConnectionsAhead>()), m_limit(std::make_shared<ConnectionLimit>()),
      m_ahead(std::make_shared<ConnectionsAhead>())
{
}

PeerHttpClient::PeerHttpClient(const PeerHttpClient &connections, const PeerHttpClientOptions &options,
                               QObject *parent)
    : QObject(parent), m_cache(connections.m_cache), m_options(options), m_tls(connections.m_tls),
      m_kept(connections.m_kept), m_limit(connections.m_limit), m_ahead(connections.m_ahead)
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
        ahead ? StreamingPeerCall::postOn(ahead, std::move(streamed), m_options, std::move(request.token),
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
    const QString endpointKey = endpointKeyOf(request.url);
    QStringList pins = pinsFor(endpointKey, request.expectedFingerprint);
    // A body given whole is read from memory, as a device body is from its device.
    QBuffer memory;
    QIODevice *body = request.device;
    if (!body) {
        memory.setData(request.body.value_or(QByteArray()));
        memory.open(QIODevice::ReadOnly);
        body = &memory;
    }
    StreamingPeerCall::Request call{std::move(request.url), std::move(request.headers), body,
                                    bodySize(request), request.method};
    QCoro::Task<PeerResponse> reply =
        StreamingPeerCall::send(m_tls, m_options, *m_cache, endpointKey, std::move(pins), std::move(call),
                                {m_kept, m_limit}, std::move(request.token), std::move(request.progress));
    co_return co_await std::move(reply);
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
