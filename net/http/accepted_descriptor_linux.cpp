#include "net/http/accepted_descriptor.h"

#include <sys/socket.h>
#include <unistd.h>

namespace accepted_descriptor {

QHostAddress peerAddress(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    // An IPv4 peer of a dual-stack socket counts as its IPv4 address.
    bool isIpv4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : peer;
}

void refuse(qintptr descriptor)
{
    close(int(descriptor));
}

} // namespace accepted_descriptor
