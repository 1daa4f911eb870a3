#include "net/dnssd/avahi_discovery.h"

#include "net/dnssd/avahi_client_connection.h"
#include "net/dnssd/avahi_txt_entries.h"
#include "net/dnssd/dns_sd_error.h"

#include <avahi-common/address.h>
#include <avahi-common/strlst.h>

namespace Glintpane {

AvahiDiscovery::AvahiDiscovery(std::unique_ptr<AvahiClientConnection> connection, QString type,
                               DnsSdEventHandler events)
    : m_connection(std::move(connection)), m_type(std::move(type)), m_events(std::move(events))
{
    connect(m_connection.get(), &AvahiClientConnection::stateChanged, this, &AvahiDiscovery::onClientState);
}

AvahiDiscovery::~AvahiDiscovery()
{
    for (const auto &resolution : m_resolutions)
        avahi_service_resolver_free(resolution->resolver);
    if (m_browser)
        avahi_service_browser_free(m_browser);
}

void AvahiDiscovery::start()
{
    // Peers are reached over IPv4 only, so IPv4 mDNS is all we ask.
    m_browser = avahi_service_browser_new(m_connection->client(), AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                          m_type.toUtf8().constData(), nullptr, AvahiLookupFlags(0),
                                          &AvahiDiscovery::onBrowse, this);
    if (!m_browser)
        throw DnsSdError(m_connection->lastError().toStdString());
}

void AvahiDiscovery::resolve(const DnsSdServiceInfo &service)
{
    const auto found = m_services.find(service.name);
    if (found == m_services.end())
        throw DnsSdError("The service is no longer there");
    found->resolveWanted = true;
    const QList<Sighting> sightings = found->sightings;
    for (const Sighting &sighting : sightings) {
        if (!isResolving(service.name, &sighting))
            startResolution(service.name, sighting);
    }
}

void AvahiDiscovery::onBrowse(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                              AvahiBrowserEvent event, const char *name, const char *, const char *domain,
                              AvahiLookupResultFlags, void *self)
{
    auto *discovery = static_cast<AvahiDiscovery *>(self);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        discovery->seen(QString::fromUtf8(name), {interface, protocol, QByteArray(domain)});
        break;
    case AVAHI_BROWSER_REMOVE:
        discovery->gone(QString::fromUtf8(name), {interface, protocol, QByteArray(domain)});
        break;
    case AVAHI_BROWSER_FAILURE:
        discovery->report(DnsSdEvent::Kind::failed, {}, discovery->m_connection->lastError());
        break;
    default:
        break;
    }
}

void AvahiDiscovery::onClientState(int state)
{
    if (state == AVAHI_CLIENT_FAILURE)
        report(DnsSdEvent::Kind::failed, {}, m_connection->lastError());
}

void AvahiDiscovery::seen(const QString &name, const Sighting &sighting)
{
    auto found = m_services.find(name);
    if (found == m_services.end()) {
        Service service{.info = {.name = name, .type = m_type}, .sightings = {sighting}};
        m_services.insert(name, service);
        report(DnsSdEvent::Kind::found, service.info);
        return;
    }
    if (found->sightings.contains(sighting))
        return;
    found->sightings.append(sighting);
    if (found->resolveWanted)
        startResolution(name, sighting);
}

void AvahiDiscovery::gone(const QString &name, const Sighting &sighting)
{
    const auto found = m_services.find(name);
    if (found == m_services.end())
        return;
    for (auto it = m_resolutions.begin(); it != m_resolutions.end();) {
        const bool same = (*it)->name == name && (*it)->sighting == sighting;
        if (same)
            avahi_service_resolver_free((*it)->resolver);
        it = same ? m_resolutions.erase(it) : std::next(it);
    }
    found->sightings.removeAll(sighting);
    if (!found->sightings.isEmpty())
        return;
    const DnsSdServiceInfo info = found->info;
    m_services.erase(found);
    report(DnsSdEvent::Kind::lost, info);
}

void AvahiDiscovery::startResolution(const QString &name, const Sighting &sighting)
{
    auto resolution =
        std::make_unique<Resolution>(Resolution{.owner = this, .name = name, .sighting = sighting});
    resolution->resolver = avahi_service_resolver_new(
        m_connection->client(), sighting.interface, sighting.protocol, name.toUtf8().constData(),
        m_type.toUtf8().constData(), sighting.domain.constData(), AVAHI_PROTO_INET, AvahiLookupFlags(0),
        &AvahiDiscovery::onResolve, resolution.get());
    if (!resolution->resolver)
        throw DnsSdError(m_connection->lastError().toStdString());
    m_resolutions.push_back(std::move(resolution));
}

void AvahiDiscovery::onResolve(AvahiServiceResolver *, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                               const char *, const char *, const char *, const char *,
                               const AvahiAddress *address, uint16_t port, AvahiStringList *txt,
                               AvahiLookupResultFlags, void *resolution)
{
    auto *current = static_cast<Resolution *>(resolution);
    AvahiDiscovery *discovery = current->owner;
    const QString name = current->name;
    discovery->finishResolution(current);
    if (event == AVAHI_RESOLVER_FOUND) {
        discovery->resolved(name, address, port, txt);
        return;
    }
    // Failed here: reported only when no other sighting brought or may bring an answer.
    const auto found = discovery->m_services.constFind(name);
    if (found != discovery->m_services.constEnd() && found->info.hostAddresses.isEmpty() &&
        !discovery->isResolving(name))
        discovery->report(DnsSdEvent::Kind::resolveFailed, found->info);
}

void AvahiDiscovery::finishResolution(Resolution *resolution)
{
    avahi_service_resolver_free(resolution->resolver);
    m_resolutions.remove_if([resolution](const auto &r) { return r.get() == resolution; });
}

bool AvahiDiscovery::isResolving(const QString &name, const Sighting *sighting) const
{
    return std::any_of(m_resolutions.cbegin(), m_resolutions.cend(), [&](const auto &r) {
        return r->name == name && (!sighting || r->sighting == *sighting);
    });
}

void AvahiDiscovery::resolved(const QString &name, const AvahiAddress *address, quint16 port,
                              AvahiStringList *txt)
{
    const auto found = m_services.find(name);
    if (found == m_services.end())
        return;
    DnsSdServiceInfo &info = found->info;
    info.port = port;
    info.txt = txtEntries(txt);
    char text[AVAHI_ADDRESS_STR_MAX];
    const QString ip = QString::fromUtf8(avahi_address_snprint(text, sizeof text, address));
    if (!info.hostAddresses.contains(ip))
        info.hostAddresses.append(ip);
    info.senderAddress = ip;
    report(DnsSdEvent::Kind::resolved, info);
}

void AvahiDiscovery::report(DnsSdEvent::Kind kind, const DnsSdServiceInfo &service, const QString &error)
{
    QMetaObject::invokeMethod(
        this,
        [this, event = DnsSdEvent{.kind = kind, .service = service, .error = error}] { m_events(event); },
        Qt::QueuedConnection);
}

} // namespace Glintpane
