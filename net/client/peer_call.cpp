#include "net/client/peer_call.h"

#include "core/records/cancel_token.h"
#include "net/client/endpoint_cache.h"
#include "net/security/pem_text.h"

#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>

namespace {

QString millis(std::chrono::milliseconds span)
{
    return QString::number(span.count()) + QLatin1String(" ms");
}

} // namespace

PeerCall::PeerCall(QNetworkReply *reply, const PeerHttpClientOptions &options, EndpointCache &cache,
                   QString endpointKey, QStringList pins, qint64 bodyBytes, CancelToken *token,
                   Progress progress)
    : QObject(reply), m_reply(reply), m_options(options), m_cache(cache),
      m_endpointKey(std::move(endpointKey)), m_pins(std::move(pins)), m_bodyBytes(bodyBytes),
      m_progress(std::move(progress))
{
    using Kind = HttpClientError::Kind;
    connect(reply, &QNetworkReply::sslErrors, this, &PeerCall::decideCertificate);
    connect(reply, &QNetworkReply::encrypted, this, &PeerCall::headWritten);
    connect(reply, &QNetworkReply::requestSent, this, &PeerCall::headWritten);
    connect(reply, &QNetworkReply::uploadProgress, this, &PeerCall::bodyProgress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &PeerCall::replyActivity);
    connect(reply, &QNetworkReply::readyRead, this, &PeerCall::replyActivity);
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_phase = Phase::done;
        m_connectTimer.stop();
        m_sendTimer.stop();
        m_receiveTimer.stop();
    });

    connect(&m_connectTimer, &CallTimer::expired, this, [this] {
        end(Kind::connectTimeout, QLatin1String("Connecting to ") + m_endpointKey +
                                      QLatin1String(" timed out after ") + millis(m_options.connectTimeout));
    });
    connect(&m_sendTimer, &CallTimer::expired, this, [this] {
        end(Kind::sendTimeout, QLatin1String("Sending the request to ") + m_endpointKey +
                                   QLatin1String(" timed out after ") + millis(m_options.sendTimeout));
    });
    connect(&m_receiveTimer, &CallTimer::expired, this, [this] {
        end(Kind::receiveTimeout, QLatin1String("Receiving the reply from ") + m_endpointKey +
                                      QLatin1String(" timed out after ") + millis(*m_options.receiveTimeout));
    });
    if (token) {
        connect(token, &CancelToken::cancelled, this,
                [this] { end(Kind::cancelled, QStringLiteral("The request was cancelled")); });
    }

    m_connectTimer.start(m_options.connectTimeout);
}

// Runs inside the handshake of every new connection, before any request byte is
// written: the request goes out only when the certificate is accepted here.
void PeerCall::decideCertificate(const QList<QSslError> &errors)
{
    QSslCertificate certificate = m_reply->sslConfiguration().peerCertificate();
    for (qsizetype i = 0; certificate.isNull() && i < errors.size(); ++i)
        certificate = errors.at(i).certificate();
    if (certificate.isNull()) {
        refuse(m_endpointKey + QLatin1String(" presented no certificate"));
        return;
    }
    const QString fingerprint = derFingerprint(certificate.toDer());
    const bool accepted = m_cache.checkPeerCertificate(fingerprint, m_endpointKey) &&
                          (m_pins.isEmpty() || m_pins.contains(fingerprint));
    if (accepted) {
        m_reply->ignoreSslErrors();
        return;
    }
    refuse(QLatin1String("The certificate of ") + m_endpointKey + QLatin1String(" (") + fingerprint +
           QLatin1String(") is not the expected one"));
}

// Errors left unignored make the handshake fail by itself; nothing is written.
void PeerCall::refuse(const QString &message)
{
    if (!m_failure)
        m_failure.emplace(HttpClientError::Kind::certificateRefused, message);
}

void PeerCall::connected()
{
    if (m_phase != Phase::connecting)
        return;
    m_connectTimer.stop();
    m_phase = Phase::sending;
    m_sendTimer.start(m_options.sendTimeout);
}

// Qt reports a request as sent once its head and a first piece of its body are
// written, and a POST without body not at all; the head of a request without body
// goes out as soon as the connection stands. So only a request without body is
// complete here; one with a body is complete when its progress reaches its size.
void PeerCall::headWritten()
{
    connected();
    if (m_bodyBytes == 0)
        requestWritten();
}

void PeerCall::bodyProgress(qint64 sent, qint64 total)
{
    // An upload's last report, (0, 0), comes when the call ends.
    if (sent == 0 && total == 0)
        return;
    connected();
    if (m_progress)
        m_progress(sent, total);
    if (total > 0 && sent >= total)
        requestWritten();
}

void PeerCall::requestWritten()
{
    connected();
    if (m_phase != Phase::sending)
        return;
    m_sendTimer.stop();
    m_phase = Phase::receiving;
    replyActivity();
}

void PeerCall::replyActivity()
{
    if (m_phase == Phase::connecting || m_phase == Phase::sending) {
        // A peer may answer before it has read the whole body (a refusal by size).
        m_connectTimer.stop();
        m_sendTimer.stop();
        m_phase = Phase::receiving;
    }
    if (m_phase == Phase::receiving && m_options.receiveTimeout)
        m_receiveTimer.start(*m_options.receiveTimeout);
}

void PeerCall::end(HttpClientError::Kind kind, const QString &message)
{
    if (m_phase == Phase::done || m_failure)
        return;
    m_failure.emplace(kind, message);
    if (m_reply)
        m_reply->abort();
}
