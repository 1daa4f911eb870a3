#pragma once

#include "net/dnssd/dns_sd_advertisement.h"
#include "net/dnssd/dns_sd_discovery.h"
#include "net/dnssd/dns_sd_event.h"

#include <QCoroTask>

#include <memory>

namespace Glintpane {

// The platform's DNS-SD service. Each start completes once the platform took it on and
// throws DnsSdError when it cannot (no daemon, no system bus, a refused name...).
class DnsSdPlatform
{
public:
    virtual ~DnsSdPlatform() = default;

    // Advertises `service` (name, type, port, TXT); reports `nameExists` when the name is
    // taken on the network.
    virtual QCoro::Task<std::unique_ptr<DnsSdAdvertisement>> advertise(DnsSdServiceInfo service,
                                                                       DnsSdEventHandler events) = 0;
    // Browses `type`; reports found, resolved, resolveFailed and lost services.
    virtual QCoro::Task<std::unique_ptr<DnsSdDiscovery>> browse(QString type, DnsSdEventHandler events) = 0;
};

} // namespace Glintpane
