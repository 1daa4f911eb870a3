#include "net/nearby/announcement_gate.h"

#include <QHostAddress>

namespace Glintpane {

AnnouncementGate::AnnouncementGate(LocalSubnets::Reader readAddresses, RateLimiter::Clock clock)
    : m_local(std::move(readAddresses), clock), m_rate(kPerMinute, std::chrono::seconds(60), clock)
{
}

bool AnnouncementGate::admits(const QString &ip)
{
    const QHostAddress address(ip);
    return !address.isNull() && m_local.contains(address) && m_rate.allowRequest(address.toString());
}

} // namespace Glintpane
