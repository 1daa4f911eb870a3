#pragma once

#include "net/dnssd/dns_sd_service_info.h"

#include <functional>

namespace Glintpane {

// One report of the platform's DNS-SD service about an advertisement or a browse.
// `failed` means the advertisement or browse ended on its own (the daemon went away).
struct DnsSdEvent
{
    enum class Kind { found, resolved, resolveFailed, lost, nameExists, failed };

    Kind kind = Kind::found;
    DnsSdServiceInfo service{};
    QString error{}; // failed only
};

// Receives the events of one advertisement or browse, on the event loop and never from
// inside the platform's own callbacks. It must not destroy the handle it listens to.
using DnsSdEventHandler = std::function<void(const DnsSdEvent &event)>;

} // namespace Glintpane
