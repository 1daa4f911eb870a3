#pragma once

#include "net/dnssd/dns_sd_service_info.h"

namespace Glintpane {

// A browse of one service type; destroying it stops browsing.
class DnsSdDiscovery
{
public:
    virtual ~DnsSdDiscovery() = default;
    // Asks for the host addresses, port and TXT entries of a found service; the answer
    // comes as a `resolved` or `resolveFailed` event. Throws DnsSdError.
    virtual void resolve(const DnsSdServiceInfo &service) = 0;
};

} // namespace Glintpane
