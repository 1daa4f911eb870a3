#include "net/client/peer_call.h"

#include "core/records/cancel_token.h"
#include "net/client/peer_certificate_rule.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <QSslConfiguration>
#include <QSslError>
#include <algorithm>

namespace Glintpane {

PeerCall::PeerCall(QNetworkReply *reply, const PeerHttpClientOptions &options, EndpointCache &cache,
                   QString endpointKey, QStringList pins, qint64 bodyBytes, CancelToken *token,
                   Progress progress)
    : QObject(reply), m_reply(reply), m_cache(cache), m_endpointKey(std::move(endpointKey)),
      m_pins(std::move(pins)), m_bodyBytes(bodyBytes), m_maxReplyBytes(options.maxReplyBytes),
      m_progress(std::move(progress)), m_phases(options, m_endpointKey)
{
    // Qt stops reading the socket once this much waits unread, so a reply past the limit
    // is noticed with at most one byte too many in memory.
    reply->setReadBufferSize(m_maxReplyBytes + 1);
    connect(reply, &QNetworkReply::sslErrors, this, &PeerCall::decideCertificate);
    connect(reply, &QNetworkReply::encrypted, this, &PeerCall::headWritten);
    connect(reply, &QNetworkReply::requestSent, this, &PeerCall::headWritten);
    connect(reply, &QNetworkReply::uploadProgress, this, &PeerCall::bodyProgress);
    connect(reply, &QNetworkReply::metaDataChanged, &m_phases, &CallPhases::replyActivity);
    connect(reply, &QNetworkReply::readyRead, &m_phases, &CallPhases::replyActivity);
    connect(reply, &QNetworkReply::metaDataChanged, this, &PeerCall::replyArrived);
    connect(reply, &QNetworkReply::readyRead, this, &PeerCall::replyArrived);
    connect(reply, &QNetworkReply::finished, &m_phases, &CallPhases::finish);
    connect(&m_phases, &CallPhases::expired, this, &PeerCall::end);
    if (token) {
        connect(token, &CancelToken::cancelled, this, [this] {
            end(HttpClientError::Kind::cancelled, QStringLiteral("The request was cancelled"));
        });
    }
    m_phases.beginRequest(bodyBytes);
}

// Runs inside the handshake of every new connection, before any request byte is
// written: the request goes out only when the certificate is accepted here. Errors
// left unignored make the handshake fail by itself; nothing is written.
void PeerCall::decideCertificate(const QList<QSslError> &errors)
{
    const std::optional<QString> refusal = peerCertificateRefusal(
        m_cache, m_endpointKey, m_pins, m_reply->sslConfiguration().peerCertificate(), errors);
    if (!refusal)
        m_reply->ignoreSslErrors();
    else if (!m_failure)
        m_failure.emplace(HttpClientError::Kind::certificateRefused, *refusal);
}

// Qt reports a request as sent once its head and a first piece of its body are
// written, and a POST without body not at all; the head of a request without body
// goes out as soon as the connection stands. So only a request without body is
// complete here; one with a body is complete when its progress reaches its size.
void PeerCall::headWritten()
{
    m_phases.connected();
    if (m_bodyBytes == 0)
        m_phases.requestWritten();
}

void PeerCall::bodyProgress(qint64 sent, qint64 total)
{
    // An upload's last report, (0, 0), comes when the call ends.
    if (sent == 0 && total == 0)
        return;
    m_phases.connected();
    if (m_progress)
        m_progress(sent, total);
    if (total > 0 && sent >= total)
        m_phases.requestWritten();
}

// A reply that declares, or brings, more than the limit ends the call: it would all be
// held in memory.
void PeerCall::replyArrived()
{
    if (!m_reply)
        return;
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 bytes = std::max(m_reply->bytesAvailable(), declared.isValid() ? declared.toLongLong() : 0);
    if (bytes > m_maxReplyBytes)
        end(HttpClientError::Kind::replyTooLarge,
            QLatin1String("The reply from ") + m_endpointKey + QLatin1String(" is larger than ") +
                QString::number(m_maxReplyBytes) + QLatin1String(" bytes"));
}

void PeerCall::end(HttpClientError::Kind kind, const QString &message)
{
    if (m_phases.isDone() || m_failure)
        return;
    m_failure.emplace(kind, message);
    if (m_reply)
        m_reply->abort();
}

} // namespace Glintpane
