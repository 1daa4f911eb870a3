#include "net/http/http_connection.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "net/http/peer_address_text.h"

#include <QSslSocket>

#include <utility>

namespace Glintpane {

namespace {

// Bytes taken from the socket per parse step; with the body buffer this bounds what one
// connection holds.
constexpr qsizetype kReadPiece = 256 * 1024;

const Logger &serverLog()
{
    static const Logger &logger = Loggers::server();
    return logger;
}

} // namespace

HttpConnection::HttpConnection(QSslSocket *socket, const HttpRouter &router, const HttpServerLimits &limits,
                               QObject *parent)
    : QObject(parent), m_socket(socket), m_router(router), m_limits(limits),
      m_peerAddress(peerAddressText(socket->peerAddress())), m_peerCertificate(socket->peerCertificate()),
      m_parser(limits)
{
    m_socket->setParent(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpConnection::onTimeout);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpConnection::readInput);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpConnection::finish);
    connect(m_socket, &QSslSocket::encryptedBytesWritten, this, &HttpConnection::updateCuttable);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError) {
            serverLog().fine([&] { return QStringLiteral("Connection from %1 failed").arg(m_peerAddress); },
                             m_socket->errorString());
        }
        m_socket->abort();
    });
    m_timer.start(m_limits.idleTimeout);
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        QMetaObject::invokeMethod(this, &HttpConnection::finish, Qt::QueuedConnection);
    } else if (m_socket->bytesAvailable() > 0) {
        scheduleRead();
    }
}

HttpConnection::~HttpConnection()
{
    disconnect(m_socket, nullptr, this, nullptr);
    dropRequest(QStringLiteral("The server closed the connection"));
}

void HttpConnection::abort()
{
    m_socket->abort();
    finish();
}

void HttpConnection::readInput()
{
    m_readQueued = false;
    if (m_finished) {
        return;
    }
    if (m_phase == Phase::Closing) {
        m_socket->readAll(); // the client may still be sending the body we did not want
        return;
    }
    if (m_reading) {
        scheduleRead();
        return;
    }
    m_reading = true;
    std::shared_ptr<HttpRequest> started;
    HttpRoute route;
    while (wantsInput()) {
        if (m_input.isEmpty()) {
            m_input = m_socket->read(kReadPiece);
            if (m_input.isEmpty()) {
                break;
            }
        }
        QByteArray body;
        const qsizetype used = m_parser.feed(m_input, body);
        if (used > 0) {
            m_input.remove(0, used);
        }
        if (const std::optional<HttpParseFailure> &failure = m_parser.failure()) {
            m_reading = false;
            refuse(*failure);
            return;
        }
        if (std::optional<HttpRequestHead> head = m_parser.takeHead()) {
            route = m_router.find(head->method, head->path);
            startRequest(std::move(*head), route.access);
            started = m_request;
        }
        if (m_request) {
            if (!body.isEmpty()) {
                m_windowBytes += body.size();
                m_request->appendBody(body);
            }
            if (m_parser.messageComplete() && !m_request->isBodyComplete()) {
                m_request->finishBody();
            }
        }
    }
    m_reading = false;
    armTimer();
    updateCuttable();
    if (started) {
        serve(started, std::move(route.handler));
    }
}

void HttpConnection::scheduleRead()
{
    if (m_readQueued || m_finished) {
        return;
    }
    m_readQueued = true;
    QMetaObject::invokeMethod(this, &HttpConnection::readInput, Qt::QueuedConnection);
}

bool HttpConnection::wantsInput() const
{
    switch (m_phase) {
    case Phase::WaitingForHead:
        return !m_parser.isStopped();
    case Phase::Serving:
        return m_request && m_request->isReading() && !m_parser.isStopped() &&
               m_request->bufferedBodyBytes() < m_limits.bodyBufferBytes;
    case Phase::Closing:
        break;
    }
    return false;
}

// The handler takes body: the parser goes on past the head, the socket is read again.
void HttpConnection::onBodyWanted()
{
    if (m_phase == Phase::Serving && m_parser.isStopped() && !m_parser.messageComplete()) {
        m_parser.resume();
    }
    updateCuttable();
    scheduleRead();
}

// While the server waits for a request head, the head has one deadline counted from the
// start of the wait (a client cannot hold the connection by trickling bytes). While it
// waits for body bytes, the body's window runs (see bodyWindow); while the handler works
// or has enough body buffered, the client owes nothing and the window stands still.
void HttpConnection::armTimer()
{
    switch (m_phase) {
    case Phase::WaitingForHead:
        if (!m_timer.isActive()) {
            m_timer.start(m_limits.idleTimeout);
        }
        break;
    case Phase::Serving:
        if (wantsInput()) {
            if (!m_timer.isActive()) {
                m_waitClock.start();
                m_timer.start(m_windowLeft);
            }
        } else if (m_timer.isActive()) {
            m_windowLeft = std::max(std::chrono::milliseconds(0),
                                    m_windowLeft - std::chrono::milliseconds(m_waitClock.elapsed()));
            m_timer.stop();
        }
        break;
    case Phase::Closing:
        break;
    }
}

// An open route's body has one window, its deadline; an authenticated route's body has
// one window after another, each of which must bring the floor's share of bytes.
std::chrono::milliseconds HttpConnection::bodyWindow() const
{
    return m_access == HttpRouteAccess::open ? m_limits.openBodyTimeout : m_limits.bodyFloorWindow;
}

bool HttpConnection::keptPace() const
{
    if (m_access == HttpRouteAccess::open) {
        return false;
    }
    const qint64 floor = m_limits.bodyFloorBytesPerSecond * m_limits.bodyFloorWindow.count() / 1000;
    return m_windowBytes >= std::max<qint64>(1, floor);
}

void HttpConnection::onTimeout()
{
    if (m_phase == Phase::Serving && keptPace()) {
        m_windowBytes = 0;
        m_windowLeft = bodyWindow();
        m_waitClock.start();
        m_timer.start(m_windowLeft);
        return;
    }
    if (m_phase == Phase::Closing) {
        if (m_disconnecting) {
            m_socket->abort();
            return;
        }
    } else {
        serverLog().fine(
            [&] { return QStringLiteral("Closing a stalled connection from %1").arg(m_peerAddress); });
        dropRequest(QStringLiteral("The client stopped sending the request"));
        m_phase = Phase::Closing;
    }
    m_disconnecting = true;
    m_timer.start(m_limits.lingerTimeout);
    m_socket->disconnectFromHost();
}

void HttpConnection::startRequest(HttpRequestHead head, HttpRouteAccess access)
{
    m_request = std::make_shared<HttpRequest>(std::move(head), m_peerAddress, m_peerCertificate);
    m_request->attach([this] { onBodyWanted(); });
    m_phase = Phase::Serving;
    m_access = access;
    m_windowLeft = bodyWindow();
    m_windowBytes = 0;
    m_timer.stop();
    updateCuttable();
}

QCoro::Task<> HttpConnection::serve(std::shared_ptr<HttpRequest> request, HttpHandler handler)
{
    QPointer<HttpConnection> self(this);
    const HttpResponse response = co_await HttpRouter::respond(std::move(handler), *request);
    if (self) { // the client may have gone while the handler worked
        self->reply(request, response);
    }
}

void HttpConnection::reply(const std::shared_ptr<HttpRequest> &request, const HttpResponse &response)
{
    if (m_finished || request != m_request) {
        return;
    }
    const bool bodyRead = request->isBodyComplete();
    const bool keepAlive = bodyRead && request->m_head.keepAlive;
    m_socket->write(response.serialize(keepAlive, request->method() != "HEAD"));
    m_request->detach(QStringLiteral("The request was already answered"), true);
    m_request.reset();
    if (!keepAlive) {
        closeAfterReply(bodyRead);
        return;
    }
    m_phase = Phase::WaitingForHead;
    m_parser.resume();
    m_timer.start(m_limits.idleTimeout);
    updateCuttable();
    scheduleRead(); // a pipelined request may be waiting
}

void HttpConnection::refuse(const HttpParseFailure &failure)
{
    serverLog().fine(
        [&] { return QStringLiteral("Refused a request from %1: %2").arg(m_peerAddress, failure.text); });
    dropRequest(QStringLiteral("The request body is malformed"));
    m_socket->write(HttpResponse::text(failure.status, failure.text).serialize(false, true));
    closeAfterReply(false);
}

// A reply sent before the request ended closes the connection. Closing at once would
// leave the client's unread bytes in our receive queue and make the system answer them
// with a reset, which can destroy the reply before the client reads it; so the server
// discards input for a short while first, then closes.
void HttpConnection::closeAfterReply(bool bodyRead)
{
    m_phase = Phase::Closing;
    m_input.clear();
    m_timer.start(m_limits.lingerTimeout);
    if (bodyRead) {
        m_disconnecting = true;
        m_socket->disconnectFromHost();
    } else {
        scheduleRead();
    }
}

void HttpConnection::dropRequest(const QString &reason)
{
    // Taken out first: what the request's abandonment sets off may reach this
    // connection, which then has no request to reply to.
    if (const std::shared_ptr<HttpRequest> request = std::exchange(m_request, nullptr)) {
        request->detach(reason, false);
    }
}

// Cutting the connection with a reply not yet written out would lose the reply. A request
// of an open route may be cut while its body is still coming: until it has come, nobody
// knows who sends it, and a flood of such bodies must not keep every newcomer out.
void HttpConnection::updateCuttable()
{
    const bool sendingOpenBody =
        m_phase == Phase::Serving && m_access == HttpRouteAccess::open && m_request && m_request->isReading();
    const bool cuttable = !m_finished && (m_phase == Phase::WaitingForHead || sendingOpenBody) &&
                          m_socket->bytesToWrite() == 0 && m_socket->encryptedBytesToWrite() == 0;
    if (cuttable != m_cuttable) {
        m_cuttable = cuttable;
        Q_EMIT cuttableChanged(cuttable);
    }
}

void HttpConnection::finish()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_timer.stop();
    dropRequest(QStringLiteral("The connection closed"));
    deleteLater();
}

} // namespace Glintpane
