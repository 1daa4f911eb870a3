#include "net/http/accepted_descriptor.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace accepted_descriptor {

QHostAddress peerAddress(qintptr descriptor)
{
    sockaddr_storage address{};
    int length = sizeof address;
    if (getpeername(SOCKET(descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    bool isIpv4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : peer;
}

void refuse(qintptr descriptor)
{
    closesocket(SOCKET(descriptor));
}

} // namespace accepted_descriptor
