#pragma once

#include "net/discovery/discovery_context.h"
#include "net/discovery/discovery_hooks.h"
#include "net/discovery/single_flight.h"
#include "net/dnssd/dns_sd_platform.h"
#include "net/dnssd/mdns_endpoint.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace Glintpane {

class CompletionLatch;

// Advertises this device as a DNS-SD service and browses for the others. Every
// resolved service is turned into ranked candidate addresses and proven by the
// nearby-devices list's verification before anything is listed; a verified service
// that disappears is handed back for a heartbeat check. Nothing here fails towards its
// callers: failures are warnings on the "Mdns" logger and "[mDNS] " network-log lines.
class MdnsService : public QObject
{
    Q_OBJECT
public:
    MdnsService(std::unique_ptr<DnsSdPlatform> platform, DiscoveryContext context, DiscoveryHooks hooks,
                QObject *parent = nullptr);
    ~MdnsService() override;

    // Single-flight: a second call while a start is under way waits for it; one while
    // advertising (or browsing) does nothing.
    QCoro::Task<void> startAdvertising(quint16 port);
    QCoro::Task<void> stopAdvertising();
    // When advertising and this device's addresses are no longer those the TXT names,
    // advertises again on the same port with the addresses of now.
    QCoro::Task<void> advertiseAddressesAgain();
    QCoro::Task<void> startBrowsing();
    QCoro::Task<void> stopBrowsing();

    bool isAdvertising() const { return m_advertisement != nullptr; }
    bool isBrowsing() const { return m_discovery != nullptr; }
    // Raised by every start and stop of browsing; work of an older browse is dropped.
    int browseGeneration() const { return m_browseGeneration; }
    // The services verified in the current browse, by service name.
    const QHash<QString, MdnsEndpoint> &mdnsEndpoints() const { return m_mdnsEndpoints; }

private:
    QCoro::Task<void> advertiseMdns(quint16 port);
    QCoro::Task<void> startMdnsBrowse();
    void onAdvertisementEvent(const DnsSdEvent &event);
    void onMdnsEvent(const DnsSdEvent &event, int generation, const QString &ownFingerprint);
    void resolveMdnsService(const DnsSdServiceInfo &service, int generation);
    QCoro::Task<void> onMdnsServiceResolved(DnsSdServiceInfo service, QString ownFingerprint, int generation);
    QCoro::Task<void> verifyMdnsService(DnsSdServiceInfo service, std::optional<QString> fingerprint,
                                        int generation);
    std::optional<Device> knownDeviceAmong(const std::optional<QString> &fingerprint,
                                           const QStringList &candidates) const;
    void rememberMdnsEndpoint(const DnsSdServiceInfo &service, const Device &device,
                              const std::optional<QString> &fingerprint, bool known);
    void forgetMdnsEndpoint(const DnsSdServiceInfo &service, int generation);
    void reportAdvertiseFailure(const QString &error);
    void reportBrowseFailure(const QString &error);
    void forgetBrowse();
    void dropFailedAdvertisement(const QString &error);
    void dropFailedDiscovery(int generation, const QString &error);

    std::unique_ptr<DnsSdPlatform> m_platform; // first: outlives the handles below
    DiscoveryContext m_context;
    DiscoveryHooks m_hooks;

    std::unique_ptr<DnsSdAdvertisement> m_advertisement;
    SingleFlight m_advertiseStart;
    quint16 m_advertisedPort = 0;
    QString m_advertisedIp4; // the TXT "ip4" of the current advertisement
    std::unique_ptr<DnsSdDiscovery> m_discovery;
    SingleFlight m_browseStart;
    int m_browseGeneration = 0;
    QHash<QString, MdnsEndpoint> m_mdnsEndpoints;
    QHash<QString, std::shared_ptr<CompletionLatch>> m_mdnsVerifications;
};

} // namespace Glintpane
