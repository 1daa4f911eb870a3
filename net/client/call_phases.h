#pragma once

#include "net/client/call_timer.h"
#include "net/client/http_client_error.h"
#include "net/client/peer_http_client_options.h"

#include <QObject>
#include <QString>

namespace Glintpane {

// The phases of one peer call and their time-outs (PeerHttpClientOptions): connecting
// (TCP, then the TLS handshake), sending (the whole request), waiting for the reply,
// receiving it. Starts in the connecting phase with its timer running. The call's
// deadline, when the client has one, runs from beginRequest to the end, whatever the
// phases do.
class CallPhases : public QObject
{
    Q_OBJECT

public:
    CallPhases(const PeerHttpClientOptions &options, QString endpointKey, QObject *parent = nullptr);

    // The connection stands but has no request yet (it was opened ahead of one, or kept
    // after one): no timer runs until connected().
    void awaitRequest();
    // The call that takes this connection has limits of its own.
    void setOptions(const PeerHttpClientOptions &options) { m_options = options; }
    // The connection is kept for another request: back to awaitRequest.
    void reuse();
    // The request is given: the call's deadline starts, longer for a larger body. A call
    // opened ahead of its request starts it when the request comes.
    void beginRequest(qint64 bodyBytes);
    // TCP stands: the TLS handshake begins.
    void tcpConnected();
    // The connection stands: sending begins.
    void connected();
    // The whole request is written: the wait for the reply begins.
    void requestWritten();
    // A piece of the reply arrived. It may come before the request is written whole
    // (a peer refusing a body by its size): sending is over then.
    void replyActivity();
    // The call has ended; no timer fires any more.
    void finish();

    bool isConnecting() const { return m_phase == Phase::connecting; }
    bool isSending() const { return m_phase == Phase::sending; }
    bool isDone() const { return m_phase == Phase::done; }
    // Some of the reply has arrived.
    bool replyBegan() const { return m_replyBegan; }

Q_SIGNALS:
    // A phase took longer than its time-out; the call is to be ended with this error.
    void expired(HttpClientError::Kind kind, const QString &message);

private:
    enum class Phase { connecting, awaitingRequest, sending, receiving, done };

    void stopTimers();

    PeerHttpClientOptions m_options;
    QString m_endpointKey;
    Phase m_phase = Phase::connecting;
    bool m_replyBegan = false;
    CallTimer m_connectTimer;
    CallTimer m_handshakeTimer;
    CallTimer m_sendTimer;
    CallTimer m_receiveTimer;
    CallTimer m_silenceTimer;
    CallTimer m_replyTimer;
    CallTimer m_deadlineTimer;
    std::chrono::milliseconds m_deadline{0};
};

} // namespace Glintpane
