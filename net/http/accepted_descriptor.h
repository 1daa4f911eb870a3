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

// What taking the next connection off a listening socket's queue gave.
struct Accepted
{
    enum class Outcome {
        connection,     // `descriptor` is the new connection's
        none,           // the queue is empty
        connectionLost, // that connection failed on its way in; the next may not
        unavailable,    // no descriptor to spare (or the listener is unusable): wait
    };
    Outcome outcome = Outcome::none;
    qintptr descriptor = -1;
};
// Takes the next connection off the queue of the (non-blocking) listening socket.
Accepted acceptNext(qintptr listening);

} // namespace accepted_descriptor

} // namespace Glintpane
