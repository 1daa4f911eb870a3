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
    for (const Waiting &waiting : std::as_const(m_waiting))
        delete waiting.connection;
}

void ConnectionsAhead::open(const QSslConfiguration &tls, const PeerHttpClientOptions &options,
                            EndpointCache &cache, const QString &endpointKey, const QStringList &pins,
                            const QString &host, quint16 port)
{
    const auto found = m_waiting.constFind(endpointKey);
    if (found != m_waiting.cend()) {
        if (found->connection->canCarry(pins))
            return;
        forget(endpointKey, found->connection);
    }
    StreamingPeerCall *connection =
        StreamingPeerCall::openAhead(tls, options, cache, endpointKey, pins, host, port);
    auto *expiry = new QTimer(this);
    expiry->setSingleShot(true);
    // Both end it on a later turn than the connection's own signal.
    connect(expiry, &QTimer::timeout, this,
            [this, endpointKey, connection] { forget(endpointKey, connection); });
    connect(connection, &StreamingPeerCall::finished, this,
            [this, endpointKey, connection] { forget(endpointKey, connection); });
    expiry->start(m_keepFor);
    m_waiting.insert(endpointKey, Waiting{connection, expiry});
}

StreamingPeerCall *ConnectionsAhead::take(const QString &endpointKey, const QStringList &pins)
{
    const auto found = m_waiting.constFind(endpointKey);
    if (found == m_waiting.cend())
        return nullptr;
    const Waiting waiting = *found;
    if (!waiting.connection->canCarry(pins)) {
        forget(endpointKey, waiting.connection);
        return nullptr;
    }
    m_waiting.erase(found);
    delete waiting.expiry;
    disconnect(waiting.connection, nullptr, this, nullptr);
    return waiting.connection;
}

void ConnectionsAhead::forget(const QString &endpointKey, StreamingPeerCall *connection)
{
    const auto found = m_waiting.constFind(endpointKey);
    if (found == m_waiting.cend() || found->connection != connection)
        return;
    const Waiting waiting = *found;
    m_waiting.erase(found);
    waiting.expiry->deleteLater();
    disconnect(connection, nullptr, this, nullptr);
    connection->deleteLater();
}

} // namespace Glintpane
