#pragma once

#include "net/client/peer_http_client_options.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QSslConfiguration;
class QTimer;

namespace Glintpane {

class EndpointCache;
class StreamingPeerCall;

// Connections opened before the call that takes them, so that the handshake runs while
// the caller is still busy: a capture's upload connection is made while the screen is
// grabbed and encoded. At most one waits per endpoint; one that no call takes in time,
// or that its peer closes, is closed and forgotten.
class ConnectionsAhead : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionsAhead(std::chrono::milliseconds keepFor = std::chrono::seconds(10),
                              QObject *parent = nullptr);
    ~ConnectionsAhead() override;

    // Opens one unless one to the endpoint under the same pins is waiting already.
    void open(const QSslConfiguration &tls, const PeerHttpClientOptions &options, EndpointCache &cache,
              const QString &endpointKey, const QStringList &pins, const QString &host, quint16 port);
    // The waiting connection to the endpoint that was opened under exactly these pins,
    // now the caller's; null when there is none.
    StreamingPeerCall *take(const QString &endpointKey, const QStringList &pins);

    qsizetype waitingCount() const { return m_waiting.size(); }

private:
    struct Waiting
    {
        StreamingPeerCall *connection = nullptr;
        QTimer *expiry = nullptr;
    };

    void forget(const QString &endpointKey, StreamingPeerCall *connection);

    std::chrono::milliseconds m_keepFor;
    QHash<QString, Waiting> m_waiting;
};

} // namespace Glintpane
