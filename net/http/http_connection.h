#pragma once

#include "net/http/http_request_parser.h"
#include "net/http/http_router.h"
#include "net/http/http_server_limits.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QSslCertificate>
#include <QTimer>

#include <memory>

class QSslSocket;

namespace Glintpane {

// One TLS connection of the server: frames its requests, hands each to its route,
// writes the replies in order and keeps the connection alive between requests. It
// deletes itself when the socket closes.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    // Takes the socket, whose handshake has finished. The router must outlive it.
    HttpConnection(QSslSocket *socket, const HttpRouter &router, const HttpServerLimits &limits,
                   QObject *parent);
    ~HttpConnection() override;

    // Drops the connection at once; a handler still running finds its reply dropped.
    void abort();

Q_SIGNALS:
    // Whether the connection may be cut to make room for another: only while it waits
    // for a request head, or for the body of an open route, with all of its replies
    // written. It starts so.
    void cuttableChanged(bool cuttable);

private:
    enum class Phase {
        WaitingForHead, // no request yet (fresh, or kept alive after a reply)
        Serving,        // a handler runs; its body is read as it asks for it
        Closing,        // the last reply is out; what arrives is discarded
    };

    void readInput();
    void scheduleRead();
    bool wantsInput() const;
    void onBodyWanted();
    void armTimer();
    std::chrono::milliseconds bodyWindow() const;
    bool keptPace() const;
    void onTimeout();
    void startRequest(HttpRequestHead head, HttpRouteAccess access);
    QCoro::Task<> serve(std::shared_ptr<HttpRequest> request, HttpHandler handler);
    void reply(const std::shared_ptr<HttpRequest> &request, const HttpResponse &response);
    void refuse(const HttpParseFailure &failure);
    void closeAfterReply(bool bodyRead);
    void dropRequest(const QString &reason);
    void finish();
    void updateCuttable();

    QSslSocket *m_socket;
    const HttpRouter &m_router;
    const HttpServerLimits m_limits;
    const QString m_peerAddress;
    const QSslCertificate m_peerCertificate;
    HttpRequestParser m_parser;
    QByteArray m_input; // read from the socket, not parsed yet
    std::shared_ptr<HttpRequest> m_request;
    Phase m_phase = Phase::WaitingForHead;
    HttpRouteAccess m_access = HttpRouteAccess::open;
    QTimer m_timer;
    // The request body's current window: what is left of it (the timer runs only while
    // the server waits for body bytes, from m_waitClock on) and what it brought so far.
    std::chrono::milliseconds m_windowLeft{0};
    qint64 m_windowBytes = 0;
    QElapsedTimer m_waitClock;
    bool m_readQueued = false;
    bool m_reading = false;
    bool m_disconnecting = false;
    bool m_finished = false;
    bool m_cuttable = true;
};

} // namespace Glintpane
