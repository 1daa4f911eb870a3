#pragma once

#include "core/records/device.h"
#include "net/client/http_clients.h"
#include "net/nearby/peer_probe.h"

#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace Glintpane {

class Container;
class EndpointCache;
class NetworkLogNotifier;

struct PeerResponse;

// The peer probe over HTTPS, on the probe client (2-second time-outs, a 5-second
// deadline). A call that expects a fingerprint accepts only that certificate in its
// handshake, for that call alone: what an announcement claims never becomes a pin that
// other calls would accept. Every reply must also claim the fingerprint that its own
// connection showed. Lines go to the network log.
class TargetedDiscoveryService : public PeerProbe
{
public:
    TargetedDiscoveryService(Container &container, HttpClients clients, std::shared_ptr<EndpointCache> cache,
                             QString ownFingerprint);

    QCoro::Task<std::optional<Device>> fetchDevice(bool announce, QString ip, quint16 port,
                                                   std::optional<QString> expectedFingerprint) override;
    QCoro::Task<std::optional<Device>> sendHello(std::optional<QString> expectedFingerprint, QString ip,
                                                 quint16 port) override;

    // This device's description as "hello" carries it: the running server's alias and
    // port, else the settings'.
    RegisterDto ownRegisterDto() const;

private:
    // Reads the reply as the peer's description and checks its fingerprint; none when
    // it does not hold. Throws when the body is not a description.
    std::optional<Device> acceptReply(const PeerResponse &response, const QString &ip, quint16 port,
                                      const std::optional<QString> &expectedFingerprint) const;
    void addLog(const QString &line) const;

    Container &m_container; // only before a request: a call may outlive the container
    // A request still on its way holds this service past the container's end, and with
    // it the log: what it has to say then is said nowhere.
    QPointer<NetworkLogNotifier> m_log;
    HttpClients m_clients;
    std::shared_ptr<EndpointCache> m_cache;
    QString m_ownFingerprint;
};

} // namespace Glintpane
