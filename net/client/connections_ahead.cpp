#include "net/client/connections_ahead.h"

#include "net/client/streaming_peer_call.h"

#include <QTimer>

namespace Glintpane {

ConnectionsAhead::ConnectionsAhead(std::chrono::milliseconds keepFor, QObject *parent)
    : QObject(parent), m_keepFor(keepFor)
{
}

ConnectionsAhead::~ConnectionsAhead()
{
    for (const QList<Waiting> &waiting : std::as_const(m_waiting)) {
        for (const Waiting &one : waiting)
            delete one.connection;
    }
}

qsizetype ConnectionsAhead::waitingCount() const
{
    qsizetype count = 0;
    for (const QList<Waiting> &waiting : m_waiting)
        count += waiting.size();
    return count;
}

void ConnectionsAhead::open(const QSslConfiguration &tls, const PeerHttpClientOptions &options,
                            EndpointCache &cache, const QString &endpointKey, const QStringList &pins,
                            const QString &host, quint16 port)
{
    const QList<Waiting> waiting = m_waiting.value(endpointKey);
    for (const Waiting &one : waiting) {
        if (one.connection->canCarry(pins))
            return;
        forget(endpointKey, one.connection);
    }
    hold(endpointKey, StreamingPeerCall::openAhead(tls, options, cache, endpointKey, pins, host, port),
         m_keepFor);
}

void ConnectionsAhead::keep(const QString &endpointKey, StreamingPeerCall *connection,
                            std::chrono::milliseconds idleFor)
{
    const QList<Waiting> waiting = m_waiting.value(endpointKey);
    if (waiting.size() >= maxPerEndpoint)
        forget(endpointKey, waiting.first().connection);
    hold(endpointKey, connection, idleFor);
}

void ConnectionsAhead::hold(const QString &endpointKey, StreamingPeerCall *connection,
                            std::chrono::milliseconds span)
{
    auto *expiry = new QTimer(this);
    expiry->setSingleShot(true);
    // Both end it on a later turn than the connection's own signal.
    connect(expiry, &QTimer::timeout, this,
            [this, endpointKey, connection] { forget(endpointKey, connection); });
    connect(connection, &StreamingPeerCall::finished, this,
            [this, endpointKey, connection] { forget(endpointKey, connection); });
    expiry->start(span);
    m_waiting[endpointKey].append(Waiting{connection, expiry});
}

StreamingPeerCall *ConnectionsAhead::take(const QString &endpointKey, const QStringList &pins)
{
    const auto found = m_waiting.find(endpointKey);
    if (found == m_waiting.end())
        return nullptr;
    for (qsizetype i = 0; i < found->size(); ++i) {
        const Waiting waiting = found->at(i);
        if (!waiting.connection->canCarry(pins))
            continue;
        found->removeAt(i);
        if (found->isEmpty())
            m_waiting.erase(found);
        delete waiting.expiry;
        disconnect(waiting.connection, nullptr, this, nullptr);
        return waiting.connection;
    }
    return nullptr;
}

void ConnectionsAhead::forget(const QString &endpointKey, StreamingPeerCall *connection)
{
    const auto found = m_waiting.find(endpointKey);
    if (found == m_waiting.end())
        return;
    for (qsizetype i = 0; i < found->size(); ++i) {
        const Waiting waiting = found->at(i);
        if (waiting.connection != connection)
            continue;
        found->removeAt(i);
        if (found->isEmpty())
            m_waiting.erase(found);
        waiting.expiry->deleteLater();
        disconnect(connection, nullptr, this, nullptr);
        connection->deleteLater();
        return;
    }
}

} // namespace Glintpane
