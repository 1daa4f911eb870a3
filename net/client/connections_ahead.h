#pragma once

#include "net/client/peer_http_client_options.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QSslConfiguration;
class QTimer;

namespace Glintpane {

class EndpointCache;
class StreamingPeerCall;

// Connections waiting for the call that takes them: opened before it, so that the
// handshake runs while the caller is still busy (a capture's upload connection is made
// while the screen is grabbed and encoded), or kept after a call for the next one to the
// same peer. One that no call takes in time, or that its peer closes, is closed and
// forgotten.
class ConnectionsAhead : public QObject
{
    Q_OBJECT

public:
    // The most connections kept per endpoint.
    static constexpr qsizetype maxPerEndpoint = 6;

    explicit ConnectionsAhead(std::chrono::milliseconds keepFor = std::chrono::seconds(10),
                              QObject *parent = nullptr);
    ~ConnectionsAhead() override;

    // Opens one unless one to the endpoint under the same pins is waiting already.
    void open(const QSslConfiguration &tls, const PeerHttpClientOptions &options, EndpointCache &cache,
              const QString &endpointKey, const QStringList &pins, const QString &host, quint16 port);
    // Keeps a connection whose call has ended for `idleFor`; it becomes this object's.
    void keep(const QString &endpointKey, StreamingPeerCall *connection, std::chrono::milliseconds idleFor);
    // A waiting connection to the endpoint that was opened under exactly these pins,
    // now the caller's; null when there is none.
    StreamingPeerCall *take(const QString &endpointKey, const QStringList &pins);

    qsizetype waitingCount() const;

private:
    struct Waiting
    {
        StreamingPeerCall *connection = nullptr;
        QTimer *expiry = nullptr;
    };

    void hold(const QString &endpointKey, StreamingPeerCall *connection, std::chrono::milliseconds span);
    void forget(const QString &endpointKey, StreamingPeerCall *connection);

    std::chrono::milliseconds m_keepFor;
    QHash<QString, QList<Waiting>> m_waiting;
};

} // namespace Glintpane
