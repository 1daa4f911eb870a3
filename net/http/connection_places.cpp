#include "net/http/connection_places.h"

namespace Glintpane {

ConnectionPlaces::ConnectionPlaces(Limits limits) : m_limits(limits)
{
}

ConnectionPlaces::Admission ConnectionPlaces::admit(const QHostAddress &address) const
{
    const int held = m_perAddress.value(address);
    if (held >= m_limits.placesPerAddress) {
        return {};
    }
    if (isOwnAddress(address)) {
        return {.admitted = m_ownCount < m_limits.placesPerAddress};
    }
    if (m_remoteCount < m_limits.remotePlaces) {
        return {.admitted = true};
    }
    QObject *cut = oldestCuttable(held);
    return {.admitted = cut != nullptr, .cut = cut};
}

// Among the addresses that hold at least two places more than the newcomer's, those with
// the most places that have a cuttable connection; of their cuttable connections, the
// oldest.
QObject *ConnectionPlaces::oldestCuttable(int newcomerHeld) const
{
    QObject *found = nullptr;
    int foundHeld = 0;
    quint64 foundOrder = 0;
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
        const Place &place = it.value();
        if (!place.cuttable || isOwnAddress(place.address)) {
            continue;
        }
        const int held = m_perAddress.value(place.address);
        if (held < newcomerHeld + 2) {
            continue;
        }
        if (!found || held > foundHeld || (held == foundHeld && place.order < foundOrder)) {
            found = it.key();
            foundHeld = held;
            foundOrder = place.order;
        }
    }
    return found;
}

void ConnectionPlaces::take(QObject *connection, const QHostAddress &address)
{
    if (m_places.contains(connection)) {
        return;
    }
    m_places.insert(connection, {.address = address, .order = m_nextOrder++});
    ++m_perAddress[address];
    ++(isOwnAddress(address) ? m_ownCount : m_remoteCount);
}

void ConnectionPlaces::release(QObject *connection)
{
    const auto found = m_places.constFind(connection);
    if (found == m_places.cend()) {
        return;
    }
    const QHostAddress address = found->address;
    m_places.erase(found);
    if (--m_perAddress[address] <= 0) {
        m_perAddress.remove(address);
    }
    --(isOwnAddress(address) ? m_ownCount : m_remoteCount);
}

void ConnectionPlaces::setCuttable(QObject *connection, bool cuttable)
{
    const auto found = m_places.find(connection);
    if (found != m_places.end()) {
        found->cuttable = cuttable;
    }
}

bool ConnectionPlaces::isOwnAddress(const QHostAddress &address)
{
    return address.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::ConvertV4MappedToIPv4) ||
           address.isEqual(QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress::StrictConversion);
}

} // namespace Glintpane
