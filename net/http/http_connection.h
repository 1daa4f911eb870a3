#pragma once

#include "net/http/http_request_parser.h"
#include "net/http/http_router.h"
#include "net/http/http_server_limits.h"

#include <QCoroTask>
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
    // for a request head with all of its replies written. It starts so.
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
    void armTimer(bool progressed);
    void onTimeout();
    void startRequest(HttpRequestHead head);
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
    QTimer m_timer;
    bool m_readQueued = false;
    bool m_reading = false;
    bool m_disconnecting = false;
    bool m_finished = false;
    bool m_cuttable = true;
};

} // namespace Glintpane
