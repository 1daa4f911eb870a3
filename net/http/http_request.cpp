#include "net/http/http_request.h"

#include "net/http/http_error.h"

#include <QCryptographicHash>

#include <utility>

namespace Glintpane {

HttpRequest::HttpRequest(HttpRequestHead head, QString peerAddress, QSslCertificate peerCertificate)
    : m_head(std::move(head)), m_peerAddress(std::move(peerAddress)),
      m_peerCertificate(std::move(peerCertificate)), m_complete(!m_head.hasBody())
{
    if (!m_peerCertificate.isNull()) {
        m_peerFingerprint = QString::fromLatin1(m_peerCertificate.digest(QCryptographicHash::Sha1).toHex());
    }
}

std::optional<QString> HttpRequest::queryValue(QStringView name) const
{
    for (const auto &[key, value] : m_head.query) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> HttpRequest::header(QByteArrayView name) const
{
    const QByteArray lower = name.toByteArray().toLower();
    for (const auto &[key, value] : m_head.headers) {
        if (key == lower) {
            return value;
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> HttpRequest::readBodyChunk()
{
    Q_ASSERT(!m_reader); // one reader at a time
    m_reading = true;
    while (m_buffer.isEmpty() && !m_complete) {
        if (!m_wantMore) {
            throw HttpError(m_failure.isEmpty() ? QStringLiteral("The request body is not available")
                                                : m_failure);
        }
        co_await BodyArrival{this};
    }
    if (m_buffer.isEmpty()) {
        co_return std::nullopt;
    }
    QByteArray chunk = std::exchange(m_buffer, QByteArray());
    if (!m_complete && m_wantMore) {
        m_wantMore(); // room for more again
    }
    co_return chunk;
}

QCoro::Task<std::optional<QByteArray>> HttpRequest::readBody(qsizetype limit)
{
    if (m_head.contentLength && *m_head.contentLength > quint64(limit)) {
        co_return std::nullopt;
    }
    QByteArray body;
    while (std::optional<QByteArray> chunk = co_await readBodyChunk()) {
        if (body.size() + chunk->size() > limit) {
            co_return std::nullopt;
        }
        body += *chunk;
    }
    co_return body;
}

void HttpRequest::BodyArrival::await_suspend(std::coroutine_handle<> reader)
{
    request->m_reader = reader;
    request->m_wantMore();
}

void HttpRequest::appendBody(const QByteArray &bytes)
{
    m_buffer += bytes;
    wakeReader();
}

void HttpRequest::finishBody()
{
    m_complete = true;
    wakeReader();
}

void HttpRequest::detach(const QString &reason, bool replied)
{
    const bool attached = static_cast<bool>(m_wantMore);
    m_wantMore = nullptr;
    if (!m_complete) {
        m_failure = reason;
    }
    wakeReader();
    if (attached && !replied) {
        m_abandoned = true;
        Q_EMIT abandoned();
    }
}

// The reader resumes from the event loop, never from inside the connection's parsing.
void HttpRequest::wakeReader()
{
    if (!m_reader || m_wakeQueued) {
        return;
    }
    m_wakeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wakeQueued = false;
            if (std::coroutine_handle<> reader = std::exchange(m_reader, {})) {
                reader.resume();
            }
        },
        Qt::QueuedConnection);
}

} // namespace Glintpane
