#pragma once

#include "core/records/cancel_token.h"
#include "net/client/peer_http_client_options.h"
#include "net/client/peer_response.h"

#include "core/json/json_object_text.h"
#include <QCoroTask>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace Glintpane {

class ConnectionLimit;
class ConnectionsAhead;
class EndpointCache;
struct StoredSecurityContext;

struct TlsIdentity;

// One HTTPS client for calls to peers. It presents this device's certificate, trusts
// no authority and decides every peer certificate by the endpoint cache's rule during
// the handshake. Speaks HTTP/1.1 only, never through a proxy, and follows no
// redirect. A reply is a success only with a status of 200 to 299; any other status
// throws HttpStatusError, a call that gets no reply throws HttpClientError. A call
// given a cancel token ends when the token is cancelled. Every call runs on the
// project's own TLS connection and reply parser (StreamingPeerCall), so that each of its
// phases, the reply's head included, is bounded in bytes and time; a connection is kept
// after a call for the next one to the same peer under the same pins, and at most six
// calls of a body of up to a MiB run at a time per peer (more wait for one to end).
class PeerHttpClient : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    PeerHttpClient(const TlsIdentity &identity, std::shared_ptr<EndpointCache> cache,
                   const PeerHttpClientOptions &options, QObject *parent = nullptr);
    // A client with other limits that shares the kept-alive connections of `connections`
    // (its identity and cache too): a call of either rides on a connection that the
    // other opened to the same peer under the same pins, without a new handshake.
    PeerHttpClient(const PeerHttpClient &connections, const PeerHttpClientOptions &options,
                   QObject *parent = nullptr);

    const PeerHttpClientOptions &options() const { return m_options; }

    // Every call names the fingerprint its peer must show: the target's, for a call to a
    // known device and for the check of an announced endpoint; its handshake accepts that
    // one alone, whatever else the endpoint cache holds. A discovery call that expects no
    // one in particular (std::nullopt) accepts what the endpoint shows unless a call to a
    // known device pinned it lately (the endpoint cache's rule); its caller then checks
    // the fingerprint the reply claims against PeerResponse::peerFingerprint.
    QCoro::Task<PeerResponse> get(QUrl url, std::optional<QString> expectedFingerprint,
                                  std::shared_ptr<CancelToken> token = {});
    // POST of a JSON body ("application/json"), or of no body at all.
    QCoro::Task<PeerResponse> post(QUrl url, std::optional<QString> expectedFingerprint,
                                   std::optional<JsonObjectText> json,
                                   std::shared_ptr<CancelToken> token = {});
    // POST of a body read from `body`, which must stay open until the call ends; the
    // caller gives its headers (content type and length). A body of a MiB or more goes
    // over a connection of its own (StreamingPeerCall), and so does one of any size when
    // a connection to the endpoint was opened ahead for it.
    QCoro::Task<PeerResponse> postStream(QUrl url, std::optional<QString> expectedFingerprint,
                                         QIODevice *body, Headers headers,
                                         std::shared_ptr<CancelToken> token = {}, Progress progress = {});
    // Opens the connection that the next postStream to the url's endpoint will take, so
    // that its handshake runs while the body is still being made. Its certificate is
    // decided as the call's would be; a call that expects another fingerprint does not
    // take it. Unused, it is closed after some seconds.
    void openAhead(const QUrl &url, const std::optional<QString> &expectedFingerprint);

private:
    struct Request;
    static qint64 bodySize(const Request &request);
    // The fingerprints the handshake of a call may accept; empty: any.
    QStringList pinsFor(const QString &endpointKey, const std::optional<QString> &expectedFingerprint) const;
    QCoro::Task<PeerResponse> send(Request request);

    std::shared_ptr<EndpointCache> m_cache;
    PeerHttpClientOptions m_options;
    QSslConfiguration m_tls;
    std::shared_ptr<ConnectionsAhead> m_kept;
    std::shared_ptr<ConnectionLimit> m_limit;
    std::shared_ptr<ConnectionsAhead> m_ahead;
};

// The limits of a client with the given connect time-out; the send time-out defaults
// to it.
PeerHttpClientOptions peerHttpClientOptions(std::chrono::milliseconds connectTimeout,
                                            std::chrono::seconds idleTimeout, bool automaticDecompression,
                                            std::optional<std::chrono::milliseconds> receiveTimeout,
                                            std::optional<std::chrono::milliseconds> sendTimeout);

// One client with the given connect time-out; the send time-out defaults to it.
std::shared_ptr<PeerHttpClient>
createPeerHttpClient(std::chrono::milliseconds connectTimeout, const StoredSecurityContext &securityContext,
                     std::shared_ptr<EndpointCache> cache,
                     std::chrono::seconds idleTimeout = std::chrono::seconds(15),
                     bool automaticDecompression = true,
                     std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt,
                     std::optional<std::chrono::milliseconds> sendTimeout = std::nullopt);

} // namespace Glintpane
