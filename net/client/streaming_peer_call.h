#pragma once

#include "net/client/call_phases.h"
#include "net/client/http_client_error.h"
#include "net/client/peer_http_client.h"
#include "net/client/peer_http_client_options.h"
#include "net/client/peer_response.h"
#include "net/client/peer_response_parser.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslSocket>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class CancelToken;
class EndpointCache;
class QIODevice;
class QSslConfiguration;
class QSslError;

// One POST whose body is read from a device in large blocks and written straight onto
// a TLS connection of its own, keeping a few MiB queued on the socket. It keeps the
// rules of the other peer calls: the certificate is decided in the handshake by the
// same rule and nothing is written before it is accepted, the same phases and
// time-outs, cancelling, progress as bytes go out, and a status outside 200 to 299
// throws HttpStatusError. A peer that answers before it has read the whole body stops
// the writing; its answer is the reply. The connection is closed after the reply.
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

Q_SIGNALS:
    void finished();

private:
    StreamingPeerCall(const PeerHttpClientOptions &options, EndpointCache &cache, QString endpointKey,
                      QStringList pins, Request request, CancelToken *token, Progress progress);

    void start(const QSslConfiguration &tls);
    void decideCertificate(const QList<QSslError> &errors);
    void encrypted();
    void fillQueue();
    void written(qint64 bytes);
    void checkRequestWritten();
    void readReply();
    void connectionEnded();
    void succeed();
    void end(HttpClientError::Kind kind, const QString &message);
    void finish();
    qint64 queuedBytes() const;

    QSslSocket m_socket;
    EndpointCache &m_cache;
    QString m_endpointKey;
    QStringList m_pins;
    Request m_request;
    Progress m_progress;
    CallPhases m_phases;
    PeerResponseParser m_parser;
    QByteArray m_block;
    std::optional<bool> m_certificateAccepted;
    qint64 m_headBytes = 0;
    qint64 m_bodyQueued = 0;
    qint64 m_handedOver = 0; // head and body bytes taken by the socket's encryption
    bool m_stopWriting = false;
    bool m_done = false;
    std::optional<PeerResponse> m_response;
    std::optional<HttpClientError> m_failure;
};
