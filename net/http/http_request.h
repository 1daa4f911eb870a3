#pragma once

#include "net/http/http_request_head.h"

#include <QCoroTask>
#include <QObject>
#include <QSslCertificate>

#include <coroutine>
#include <functional>
#include <optional>

namespace Glintpane {

// One request as a handler sees it. The head is complete; the body arrives while the
// handler reads it, so a handler can refuse a body before any of it is read, or write a
// large one to a file chunk by chunk. The server reads the socket only while the handler
// keeps taking chunks (at most a small buffer ahead), so a handler that stops taking them
// stops the sender. The request lives until the handler's task has finished.
class HttpRequest : public QObject
{
    Q_OBJECT
public:
    HttpRequest(HttpRequestHead head, QString peerAddress, QSslCertificate peerCertificate);

    const QByteArray &method() const { return m_head.method; }
    const QString &path() const { return m_head.path; }
    const HttpQueryItems &query() const { return m_head.query; }
    // The first value given for the name, decoded; an empty text for "?name".
    std::optional<QString> queryValue(QStringView name) const;
    const HttpHeaders &headers() const { return m_head.headers; }
    // The first value of the header, whatever the case of the name.
    std::optional<QByteArray> header(QByteArrayView name) const;
    std::optional<quint64> declaredContentLength() const { return m_head.contentLength; }

    // The remote end as plain text, "192.168.1.20" for IPv4 peers.
    const QString &peerAddress() const { return m_peerAddress; }
    // The client's certificate; null when it sent none.
    const QSslCertificate &peerCertificate() const { return m_peerCertificate; }
    // 40 lower-case hex digits of the SHA-1 of the certificate's DER bytes; empty without one.
    const QString &peerFingerprint() const { return m_peerFingerprint; }

    // The next piece of the body as soon as one is there, nothing after the last.
    // Throws HttpError when the connection ends before the body does.
    QCoro::Task<std::optional<QByteArray>> readBodyChunk();
    // The whole body, or nothing when it is longer than `limit` bytes. A declared length
    // above the limit is refused without reading anything; otherwise reading stops at the
    // first byte over it.
    QCoro::Task<std::optional<QByteArray>> readBody(qsizetype limit);
    bool isBodyComplete() const { return m_complete; }

    // The connection closed, or the server dropped it, before a reply went out: no reply
    // this request gets will reach its client.
    bool isAbandoned() const { return m_abandoned; }

Q_SIGNALS:
    // The request has just been abandoned (isAbandoned); a handler that waits for
    // something else can stop waiting.
    void abandoned();

private:
    friend class HttpConnection;

    struct BodyArrival
    {
        HttpRequest *request;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> reader);
        void await_resume() const noexcept {}
    };

    // The connection's side: it is asked for more body through `wantMore`, hands in what
    // arrives and lets go of the request when the connection ends (`replied` false: the
    // request is abandoned) or the reply is sent.
    void attach(std::function<void()> wantMore) { m_wantMore = std::move(wantMore); }
    bool isReading() const { return m_reading && !m_complete; }
    qsizetype bufferedBodyBytes() const { return m_buffer.size(); }
    void appendBody(const QByteArray &bytes);
    void finishBody();
    void detach(const QString &reason, bool replied);
    void wakeReader();

    HttpRequestHead m_head;
    QString m_peerAddress;
    QSslCertificate m_peerCertificate;
    QString m_peerFingerprint;

    std::function<void()> m_wantMore;
    QByteArray m_buffer;
    bool m_reading = false;
    bool m_complete = false;
    QString m_failure;
    std::coroutine_handle<> m_reader;
    bool m_wakeQueued = false;
    bool m_abandoned = false;
};

} // namespace Glintpane
