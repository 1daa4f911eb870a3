#pragma once

#include "net/client/call_phases.h"
#include "net/client/http_client_error.h"
#include "net/client/peer_http_client.h"
#include "net/client/peer_http_client_options.h"
#include "net/client/peer_response.h"
#include "net/client/peer_response_parser.h"
#include "net/client/tls_client_engine.h"

#include <QCoroTask>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace Glintpane {

class CancelToken;
class ConnectionLimit;
class ConnectionsAhead;
class EndpointCache;

// One peer call over a TLS connection of its own, driven by this process's OpenSSL over
// a plain, unbuffered TCP socket, with a reply read by PeerResponseParser: every phase is
// bounded in bytes and time (PeerHttpClientOptions), the head of the reply included,
// which Qt's own client buffers without limit. A body is read from a device in large
// blocks and written straight onto the connection, keeping at most a MiB queued on the
// socket: Qt's TLS socket copies a body several times in small pieces and caps a large
// upload far below the link. The certificate is decided in the handshake by the
// endpoint cache's rule and nothing is written before it is accepted; cancelling,
// progress as bytes go out, and a status outside 200 to 299 throws HttpStatusError. A
// peer that answers before it has read the whole body stops the writing; its answer is
// the reply.
//
// A call either closes its connection after the reply, or (`Request::keepConnection`)
// leaves it to a pool for the next call to the same endpoint under the same pins, when
// the reply allows it. The connection can also be opened ahead of its request
// (openAhead), so that its handshake runs while the body is still being made; postOn
// then sends the request on it.
class StreamingPeerCall : public QObject
{
    Q_OBJECT

public:
    using Headers = PeerHttpClient::Headers;
    using Progress = PeerHttpClient::Progress;

    struct Request
    {
        QUrl url;
        Headers headers; // the caller's; Content-Length is added when missing
        QIODevice *body = nullptr;
        qint64 bodyBytes = 0;
        QByteArray method = "POST";
        bool keepConnection = false; // else it is closed after the reply
    };

    // The connections a client keeps between calls, and how many calls it has at a time
    // per endpoint.
    struct Pool
    {
        std::shared_ptr<ConnectionsAhead> kept;
        std::shared_ptr<ConnectionLimit> limit;
    };

    // The request, once the pool's limit gives it a place, on a connection kept in the
    // pool for the endpoint and pins, else on a new one, which is kept there afterwards
    // when the reply allows it. A kept connection that the peer closed meanwhile fails
    // before any reply: the request is sent once more on a new connection when its body
    // can be read again. Throws as post does.
    static QCoro::Task<PeerResponse> send(QSslConfiguration tls, PeerHttpClientOptions options,
                                          EndpointCache &cache, QString endpointKey, QStringList pins,
                                          Request request, Pool pool, std::shared_ptr<CancelToken> token,
                                          Progress progress);

    // `pins` are the endpoint's pins at the moment the request was made. Throws
    // HttpClientError or HttpStatusError.
    static QCoro::Task<PeerResponse> post(QSslConfiguration tls, PeerHttpClientOptions options,
                                          EndpointCache &cache, QString endpointKey, QStringList pins,
                                          Request request, std::shared_ptr<CancelToken> token,
                                          Progress progress);

    // A connection to `host` and `port` whose handshake starts now, under the endpoint's
    // pins as they are now; it waits for the request of postOn. It ends (finished) when
    // the handshake fails or the peer closes it before then.
    static StreamingPeerCall *openAhead(const QSslConfiguration &tls, const PeerHttpClientOptions &options,
                                        EndpointCache &cache, QString endpointKey, QStringList pins,
                                        const QString &host, quint16 port);
    // The request on a connection of openAhead that has not ended; the call takes it over
    // (it is deleted later when the call ends). When that connection stood ready and its
    // peer closed it before any of the reply came (a peer restarted meanwhile), the request
    // is sent once more on a new connection, when its body can be read again. Throws as
    // post does.
    static QCoro::Task<PeerResponse> postOn(StreamingPeerCall *connection, Request request,
                                            std::shared_ptr<CancelToken> token, Progress progress);
    // The same under the limits of the calling client, which may differ from those the
    // connection was opened under.
    static QCoro::Task<PeerResponse> postOn(StreamingPeerCall *connection, Request request,
                                            PeerHttpClientOptions options, std::shared_ptr<CancelToken> token,
                                            Progress progress);

    ~StreamingPeerCall() override;

    // Opened ahead, not ended, and checked under exactly these pins: postOn may use it
    // for a call made under them.
    bool canCarry(const QStringList &pins) const
    {
        return !m_done && !m_hasRequest && m_pins == pins &&
               m_socket.state() != QAbstractSocket::UnconnectedState;
    }

Q_SIGNALS:
    void finished();

private:
    StreamingPeerCall(const PeerHttpClientOptions &options, EndpointCache &cache, QString endpointKey,
                      QStringList pins);

    // One request on the connection, to its end; false when it failed, with `failure`.
    static QCoro::Task<bool> carry(StreamingPeerCall *call, Request request, PeerHttpClientOptions options,
                                   std::shared_ptr<CancelToken> token, Progress progress);
    static PeerResponse replyOf(StreamingPeerCall &call);
    // Whether a request that failed on a connection that stood ready may go once more on a
    // new one: the peer closed it before any of the reply came, and the body is back at
    // its start.
    static bool mayTryAnew(const StreamingPeerCall &call, const Request &request, qint64 bodyStart);

    void open(const QSslConfiguration &tls, const QString &host, quint16 port);
    void attach(Request request, const PeerHttpClientOptions &options, CancelToken *token, Progress progress);
    // After a reply that left the connection open: ready for the next request.
    void rest();
    void sendRequest();
    std::optional<QString> decideCertificate(const QByteArray &certificate);
    void connected();
    void advanceHandshake();
    void handshakeStepped(TlsClientEngine::Progress progress);
    void encrypted();
    bool send(QByteArrayView plain);
    // Hands what TLS made to the socket; false when the connection is gone.
    bool flushOutgoing();
    void fillQueue();
    void written();
    void reportSent();
    void arrived();
    void readReply();
    void connectionEnded();
    void succeed();
    void end(HttpClientError::Kind kind, const QString &message);
    void finish();
    qint64 queuedBytes() const;

    QTcpSocket m_socket;
    QSslConfiguration m_tlsConfiguration; // for a new connection in its place
    std::shared_ptr<TlsClientEngine> m_tls;
    bool m_stepping = false;   // a step of the handshake runs on a worker
    QByteArray m_heldIncoming; // what arrived during that step
    // The certificate the last step was shown (under pins), for the cache.
    std::shared_ptr<QByteArray> m_shownCertificate = std::make_shared<QByteArray>();
    bool m_encrypted = false;
    bool m_hasRequest = false;
    bool m_peerClosed = false; // its TLS said the connection ends
    EndpointCache &m_cache;
    QString m_endpointKey;
    QStringList m_pins;
    QString m_shownFingerprint; // of the certificate accepted in the handshake
    PeerHttpClientOptions m_options;
    Request m_request;
    Progress m_progress;
    CallPhases m_phases;
    PeerResponseParser m_parser;
    QByteArray m_block;
    qint64 m_bodyQueued = 0;   // body bytes encrypted and handed to the socket
    qint64 m_bodyReported = 0; // the last progress told
    bool m_stopWriting = false;
    bool m_done = false;
    bool m_keepable = false;          // the reply left the connection open for another call
    bool m_undoesCompression = false; // it asked for a compressed reply
    QMetaObject::Connection m_cancelling;
    std::optional<PeerResponse> m_response;
    std::optional<HttpClientError> m_failure;
};

} // namespace Glintpane
