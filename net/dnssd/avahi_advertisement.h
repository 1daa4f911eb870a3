#pragma once

#include "net/dnssd/dns_sd_advertisement.h"
#include "net/dnssd/dns_sd_event.h"

#include <QObject>

#include <avahi-client/publish.h>

#include <memory>

namespace Glintpane {

class AvahiClientConnection;

// A service published through one Avahi entry group. A name that is taken on the
// network is reported and the service is published again under Avahi's alternative
// name ("Name #2"), so the device stays findable.
class AvahiAdvertisement : public QObject, public DnsSdAdvertisement
{
    Q_OBJECT
public:
    AvahiAdvertisement(std::unique_ptr<AvahiClientConnection> connection, DnsSdServiceInfo service,
                       DnsSdEventHandler events);
    ~AvahiAdvertisement() override;

    // Publishes the service; throws DnsSdError.
    void start();
    QString name() const override { return m_service.name; }

private:
    static void onGroupState(AvahiEntryGroup *group, AvahiEntryGroupState state, void *self);
    void onClientState(int state);
    void publish();
    void renameAfterCollision();
    void report(DnsSdEvent event);
    void reportFailure(const QString &error);

    std::unique_ptr<AvahiClientConnection> m_connection;
    DnsSdServiceInfo m_service;
    DnsSdEventHandler m_events;
    AvahiEntryGroup *m_group = nullptr;
};

} // namespace Glintpane
