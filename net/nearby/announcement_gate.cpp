#include "net/nearby/announcement_gate.h"

#include <QHostAddress>

namespace Glintpane {

AnnouncementGate::AnnouncementGate(LocalSubnets::Reader readAddresses, RateLimiter::Clock clock)
    : m_local(std::move(readAddresses), clock), m_senders(kPerMinute, std::chrono::seconds(60), clock),
      m_candidates(kPerMinute, std::chrono::seconds(60), clock)
{
}

bool AnnouncementGate::admits(const QString &sender, const QString &candidate)
{
    const QHostAddress from(sender);
    const QHostAddress to(candidate);
    if (!m_local.isNeighbour(from) || !m_local.isNeighbour(to))
        return false;
    // The sender pays first: a sender out of budget cannot use up another address's.
    return m_senders.allowRequest(from.toString()) && m_candidates.allowRequest(to.toString());
}

} // namespace Glintpane
