#pragma once

#include "net/client/call_timer.h"
#include "net/client/http_client_error.h"
#include "net/client/peer_http_client_options.h"

#include <QObject>
#include <QString>

namespace Glintpane {

// The phases of one peer call and their time-outs: connecting (TCP and TLS), sending
// (the whole request), receiving (the wait for the reply and for each further piece).
// Starts in the connecting phase with its timer running. The call's deadline, when the
// client has one, runs from beginRequest to the end, whatever the phases do.
class CallPhases : public QObject
{
    Q_OBJECT

public:
    CallPhases(const PeerHttpClientOptions &options, QString endpointKey, QObject *parent = nullptr);

    // The connection stands but has no request yet (it was opened ahead of one): no timer
    // runs until connected().
    void awaitRequest();
    // The request is given: the call's deadline starts, longer for a larger body. A call
    // opened ahead of its request starts it when the request comes.
    void beginRequest(qint64 bodyBytes);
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

Q_SIGNALS:
    // A phase took longer than its time-out; the call is to be ended with this error.
    void expired(HttpClientError::Kind kind, const QString &message);

private:
    enum class Phase { connecting, awaitingRequest, sending, receiving, done };

    PeerHttpClientOptions m_options;
    QString m_endpointKey;
    Phase m_phase = Phase::connecting;
    CallTimer m_connectTimer;
    CallTimer m_sendTimer;
    CallTimer m_receiveTimer;
    CallTimer m_deadlineTimer;
    std::chrono::milliseconds m_deadline{0};
};

} // namespace Glintpane
