#pragma once

#include "net/client/call_phases.h"
#include "net/client/http_client_error.h"
#include "net/client/peer_http_client_options.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QNetworkReply;
class QSslError;

namespace Glintpane {

class CancelToken;

class EndpointCache;

// Watches one request in flight: decides the peer's certificate when a new connection
// is opened for it, runs the time-outs of its phases and its deadline, ends it when its
// reply grows past the client's limit, and on cancellation.
class PeerCall : public QObject
{
    Q_OBJECT

public:
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // `pins` are the endpoint's pins at the moment the request was made; the request
    // only travels over connections that were checked against exactly these.
    // `bodyBytes` is the size of the request body, 0 for none.
    PeerCall(QNetworkReply *reply, const PeerHttpClientOptions &options, EndpointCache &cache,
             QString endpointKey, QStringList pins, qint64 bodyBytes, CancelToken *token, Progress progress);

    // Why the call was ended by this side, when it was.
    const std::optional<HttpClientError> &failure() const { return m_failure; }

private:
    void decideCertificate(const QList<QSslError> &errors);
    void headWritten();
    void bodyProgress(qint64 sent, qint64 total);
    void replyArrived();
    void end(HttpClientError::Kind kind, const QString &message);

    QPointer<QNetworkReply> m_reply;
    EndpointCache &m_cache;
    QString m_endpointKey;
    QStringList m_pins;
    qint64 m_bodyBytes = 0;
    qint64 m_maxReplyBytes = 0;
    Progress m_progress;
    CallPhases m_phases;
    std::optional<HttpClientError> m_failure;
};

} // namespace Glintpane
