#include "net/http/peer_address_text.h"

namespace Glintpane {

QString peerAddressText(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4) {
        return QHostAddress(ipv4).toString();
    }
    return address.toString();
}

} // namespace Glintpane
