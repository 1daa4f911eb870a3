#include "net/dnssd/avahi_dns_sd.h"

#include "net/dnssd/avahi_advertisement.h"
#include "net/dnssd/avahi_client_connection.h"
#include "net/dnssd/avahi_discovery.h"
#include "net/dnssd/qt_avahi_poll.h"

namespace Glintpane {

AvahiDnsSd::AvahiDnsSd() : m_poll(std::make_shared<QtAvahiPoll>())
{
}

AvahiDnsSd::~AvahiDnsSd() = default;

QCoro::Task<std::unique_ptr<DnsSdAdvertisement>> AvahiDnsSd::advertise(DnsSdServiceInfo service,
                                                                       DnsSdEventHandler events)
{
    auto connection = co_await AvahiClientConnection::open(m_poll, kReadyTimeout);
    auto advertisement =
        std::make_unique<AvahiAdvertisement>(std::move(connection), std::move(service), std::move(events));
    advertisement->start();
    co_return advertisement;
}

QCoro::Task<std::unique_ptr<DnsSdDiscovery>> AvahiDnsSd::browse(QString type, DnsSdEventHandler events)
{
    auto connection = co_await AvahiClientConnection::open(m_poll, kReadyTimeout);
    auto discovery =
        std::make_unique<AvahiDiscovery>(std::move(connection), std::move(type), std::move(events));
    discovery->start();
    co_return discovery;
}

} // namespace Glintpane
