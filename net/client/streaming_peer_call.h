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
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QSslConfiguration;

namespace Glintpane {

class CancelToken;

class EndpointCache;

// One POST whose body is read from a device in large blocks and written straight onto
// a TLS connection of its own, keeping at most a MiB queued on the socket. The TLS runs in
// this process's OpenSSL over a plain, unbuffered TCP socket: Qt's TLS socket copies a
// body several times in small pieces and caps a large upload far below the link. It
// keeps the rules of the other peer calls: the certificate is decided in the handshake
// by the same rule and nothing is written before it is accepted, the same phases and
// time-outs, cancelling, progress as bytes go out, and a status outside 200 to 299
// throws HttpStatusError. A peer that answers before it has read the whole body stops
// the writing; its answer is the reply. The connection is closed after the reply.
//
// The connection can also be opened ahead of its request (openAhead), so that its
// handshake runs while the body is still being made; postOn then sends the request on it.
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
    };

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
    // (it is deleted later when the call ends). Throws as post does.
    static QCoro::Task<PeerResponse> postOn(StreamingPeerCall *connection, Request request,
                                            std::shared_ptr<CancelToken> token, Progress progress);

    ~StreamingPeerCall() override;

    // Opened ahead, not ended, and checked under exactly these pins: postOn may use it
    // for a call made under them.
    bool canCarry(const QStringList &pins) const { return !m_done && !m_hasRequest && m_pins == pins; }

Q_SIGNALS:
    void finished();

private:
    StreamingPeerCall(const PeerHttpClientOptions &options, EndpointCache &cache, QString endpointKey,
                      QStringList pins);

    void open(const QSslConfiguration &tls, const QString &host, quint16 port);
    void attach(Request request, CancelToken *token, Progress progress);
    void sendRequest();
    std::optional<QString> decideCertificate(const QByteArray &certificate);
    void connected();
    void advanceHandshake();
    void handshakeStepped(TlsClientEngine::Progress progress);
    void encrypted();
    bool send(QByteArrayView plain);
    void flushOutgoing();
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
    Request m_request;
    Progress m_progress;
    CallPhases m_phases;
    PeerResponseParser m_parser;
    QByteArray m_block;
    qint64 m_bodyQueued = 0;   // body bytes encrypted and handed to the socket
    qint64 m_bodyReported = 0; // the last progress told
    bool m_stopWriting = false;
    bool m_done = false;
    std::optional<PeerResponse> m_response;
    std::optional<HttpClientError> m_failure;
};

} // namespace Glintpane
