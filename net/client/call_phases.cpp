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
    connect(&m_connectTimer, &CallTimer::expired, this, [this] {
        Q_EMIT expired(Kind::connectTimeout, QLatin1String("Connecting to ") + m_endpointKey +
                                                 QLatin1String(" timed out after ") +
                                                 millis(m_options.connectTimeout));
    });
    connect(&m_sendTimer, &CallTimer::expired, this, [this] {
        Q_EMIT expired(Kind::sendTimeout, QLatin1String("Sending the request to ") + m_endpointKey +
                                              QLatin1String(" timed out after ") +
                                              millis(m_options.sendTimeout));
    });
    connect(&m_receiveTimer, &CallTimer::expired, this, [this] {
        Q_EMIT expired(Kind::receiveTimeout, QLatin1String("Receiving the reply from ") + m_endpointKey +
                                                 QLatin1String(" timed out after ") +
                                                 millis(*m_options.receiveTimeout));
    });
    connect(&m_deadlineTimer, &CallTimer::expired, this, [this] {
        Q_EMIT expired(Kind::deadlineExceeded, QLatin1String("The call to ") + m_endpointKey +
                                                   QLatin1String(" did not end within ") +
                                                   millis(m_deadline));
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
    m_phase = Phase::awaitingRequest;
}

void CallPhases::connected()
{
    if (m_phase != Phase::connecting && m_phase != Phase::awaitingRequest)
        return;
    m_connectTimer.stop();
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
    replyActivity();
}

void CallPhases::replyActivity()
{
    if (m_phase == Phase::connecting || m_phase == Phase::sending) {
        m_connectTimer.stop();
        m_sendTimer.stop();
        m_phase = Phase::receiving;
    }
    if (m_phase == Phase::receiving && m_options.receiveTimeout)
        m_receiveTimer.start(*m_options.receiveTimeout);
}

void CallPhases::finish()
{
    m_phase = Phase::done;
    m_connectTimer.stop();
    m_sendTimer.stop();
    m_receiveTimer.stop();
    m_deadlineTimer.stop();
}

} // namespace Glintpane
