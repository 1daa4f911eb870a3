#pragma once

#include "net/dnssd/dns_sd_discovery.h"
#include "net/dnssd/dns_sd_event.h"

#include <QHash>
#include <QObject>

#include <avahi-client/lookup.h>

#include <list>
#include <memory>

namespace Glintpane {

class AvahiClientConnection;

// A browse of one service type over IPv4 through an Avahi service browser. Avahi
// reports a service once per interface it is seen on; this reports it found on its
// first sighting and lost when the last one goes, and resolves it on each of them.
class AvahiDiscovery : public QObject, public DnsSdDiscovery
{
    Q_OBJECT
public:
    AvahiDiscovery(std::unique_ptr<AvahiClientConnection> connection, QString type, DnsSdEventHandler events);
    ~AvahiDiscovery() override;

    // Starts the browser; throws DnsSdError.
    void start();
    void resolve(const DnsSdServiceInfo &service) override;

private:
    struct Sighting
    {
        AvahiIfIndex interface = AVAHI_IF_UNSPEC;
        AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
        QByteArray domain{};
        bool operator==(const Sighting &) const = default;
    };
    struct Service
    {
        DnsSdServiceInfo info{};
        QList<Sighting> sightings{};
        bool resolveWanted = false;
    };
    struct Resolution
    {
        AvahiDiscovery *owner = nullptr;
        QString name{};
        Sighting sighting{};
        AvahiServiceResolver *resolver = nullptr;
    };

    static void onBrowse(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                         AvahiLookupResultFlags, void *self);
    static void onResolve(AvahiServiceResolver *, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                          const char *name, const char *type, const char *domain, const char *hostName,
                          const AvahiAddress *address, uint16_t port, AvahiStringList *txt,
                          AvahiLookupResultFlags, void *resolution);
    void onClientState(int state);
    void seen(const QString &name, const Sighting &sighting);
    void gone(const QString &name, const Sighting &sighting);
    void startResolution(const QString &name, const Sighting &sighting);
    void finishResolution(Resolution *resolution);
    bool isResolving(const QString &name, const Sighting *sighting = nullptr) const;
    void resolved(const QString &name, const AvahiAddress *address, quint16 port, AvahiStringList *txt);
    void report(DnsSdEvent::Kind kind, const DnsSdServiceInfo &service, const QString &error = {});

    std::unique_ptr<AvahiClientConnection> m_connection;
    QString m_type;
    DnsSdEventHandler m_events;
    AvahiServiceBrowser *m_browser = nullptr;
    QHash<QString, Service> m_services;
    std::list<std::unique_ptr<Resolution>> m_resolutions;
};

} // namespace Glintpane
