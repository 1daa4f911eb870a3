#pragma once

#include "net/dnssd/dns_sd_platform.h"

#include <chrono>
#include <memory>

namespace Glintpane {

class QtAvahiPoll;

// DNS-SD through avahi-daemon. Each advertisement and browse has its own connection to
// the daemon, so one that fails leaves the other alone. Without a daemon or a system
// bus every start fails with the reason ("Daemon not running").
class AvahiDnsSd : public DnsSdPlatform
{
public:
    static constexpr std::chrono::seconds kReadyTimeout{10};

    AvahiDnsSd();
    ~AvahiDnsSd() override;

    QCoro::Task<std::unique_ptr<DnsSdAdvertisement>> advertise(DnsSdServiceInfo service,
                                                               DnsSdEventHandler events) override;
    QCoro::Task<std::unique_ptr<DnsSdDiscovery>> browse(QString type, DnsSdEventHandler events) override;

private:
    std::shared_ptr<QtAvahiPoll> m_poll;
};

} // namespace Glintpane
