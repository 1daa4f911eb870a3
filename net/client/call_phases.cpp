#include "net/client/call_phases.h"

#include <algorithm>

namespace Glintpane {

namespace {

QString millis(std::chrono::milliseconds span)
{
    return QString::number(span.count()) + QLatin1String(" ms");
}

} // namespace

CallPhases::CallPhases(const PeerHttpClientOptions &options, QString endpointKey, QObject *parent)
    : QObject(parent), m_options(options), m_endpointKey(std::move(endpointKey))
{
    using Kind = HttpClientError::Kind;
    const auto tell = [this](CallTimer &timer, Kind kind, auto message) {
        connect(&timer, &CallTimer::expired, this,
                [this, kind, message] { Q_EMIT expired(kind, message()); });
    };
    tell(m_connectTimer, Kind::connectTimeout, [this] {
        return QLatin1String("Connecting to ") + m_endpointKey + QLatin1String(" timed out after ") +
               millis(m_options.connectTimeout);
    });
    tell(m_handshakeTimer, Kind::connectTimeout, [this] {
        return QLatin1String("The TLS handshake with ") + m_endpointKey +
               QLatin1String(" did not finish within ") + millis(m_options.handshakeTimeout);
    });
    tell(m_sendTimer, Kind::sendTimeout, [this] {
        return QLatin1String("Sending the request to ") + m_endpointKey + QLatin1String(" timed out after ") +
               millis(m_options.sendTimeout);
    });
    tell(m_receiveTimer, Kind::receiveTimeout, [this] {
        return QLatin1String("Receiving the reply from ") + m_endpointKey +
               QLatin1String(" timed out after ") + millis(*m_options.receiveTimeout);
    });
    tell(m_silenceTimer, Kind::receiveTimeout, [this] {
        return QLatin1String("No reply from ") + m_endpointKey + QLatin1String(" within ") +
               millis(*m_options.silenceTimeout);
    });
    tell(m_replyTimer, Kind::receiveTimeout, [this] {
        return QLatin1String("The reply from ") + m_endpointKey + QLatin1String(" was not complete within ") +
               millis(m_options.replyTimeout);
    });
    tell(m_deadlineTimer, Kind::deadlineExceeded, [this] {
        return QLatin1String("The call to ") + m_endpointKey + QLatin1String(" did not end within ") +
               millis(m_deadline);
    });
    m_connectTimer.start(m_options.connectTimeout);
}

void CallPhases::beginRequest(qint64 bodyBytes)
{
    if (!m_options.callDeadline || m_phase == Phase::done || m_deadlineTimer.isActive())
        return;
    const qint64 rate = std::max<qint64>(1, m_options.slowestBodyBytesPerSecond);
    m_deadline = *m_options.callDeadline + std::chrono::seconds(std::max<qint64>(0, bodyBytes) / rate);
    m_deadlineTimer.start(m_deadline);
}

void CallPhases::awaitRequest()
{
    if (m_phase != Phase::connecting)
        return;
    m_connectTimer.stop();
    m_handshakeTimer.stop();
    m_phase = Phase::awaitingRequest;
}

void CallPhases::reuse()
{
    stopTimers();
    m_replyBegan = false;
    m_phase = Phase::awaitingRequest;
}

void CallPhases::tcpConnected()
{
    if (m_phase == Phase::connecting)
        m_handshakeTimer.start(m_options.handshakeTimeout);
}

void CallPhases::connected()
{
    if (m_phase != Phase::connecting && m_phase != Phase::awaitingRequest)
        return;
    m_connectTimer.stop();
    m_handshakeTimer.stop();
    m_phase = Phase::sending;
    m_sendTimer.start(m_options.sendTimeout);
}

void CallPhases::requestWritten()
{
    connected();
    if (m_phase != Phase::sending)
        return;
    m_sendTimer.stop();
    m_phase = Phase::receiving;
    if (m_options.receiveTimeout)
        m_receiveTimer.start(*m_options.receiveTimeout);
    else if (m_options.silenceTimeout)
        m_silenceTimer.start(*m_options.silenceTimeout);
}

void CallPhases::replyActivity()
{
    if (m_phase == Phase::connecting || m_phase == Phase::awaitingRequest || m_phase == Phase::sending) {
        m_connectTimer.stop();
        m_handshakeTimer.stop();
        m_sendTimer.stop();
        m_phase = Phase::receiving;
    }
    if (m_phase != Phase::receiving)
        return;
    if (!m_replyBegan) {
        m_replyBegan = true;
        m_silenceTimer.stop();
        m_replyTimer.start(m_options.replyTimeout);
    }
    if (m_options.receiveTimeout)
        m_receiveTimer.start(*m_options.receiveTimeout);
}

void CallPhases::finish()
{
    m_phase = Phase::done;
    stopTimers();
}

void CallPhases::stopTimers()
{
    for (CallTimer *timer : {&m_connectTimer, &m_handshakeTimer, &m_sendTimer, &m_receiveTimer,
                             &m_silenceTimer, &m_replyTimer, &m_deadlineTimer})
        timer->stop();
}

} // namespace Glintpane
