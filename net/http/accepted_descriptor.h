#pragma once

#include <QHostAddress>
#include <QtGlobal>

namespace Glintpane {

// A connection the kernel handed over, before any Qt socket is made for it: a listener
// that refuses most of a flood looks at the remote address and closes for a few system
// calls, not for the cost of a TLS socket.
namespace accepted_descriptor {

// The remote address; null when the descriptor has none.
QHostAddress peerAddress(qintptr descriptor);
// An IPv4 peer of a dual-stack socket counts as its IPv4 address.
inline QHostAddress plainPeer(const QHostAddress &peer)
{
    bool isIpv4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : peer;
}
// Closes it at once.
void refuse(qintptr descriptor);

} // namespace accepted_descriptor

} // namespace Glintpane
