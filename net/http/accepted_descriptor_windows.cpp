#include "net/http/accepted_descriptor.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace Glintpane {

namespace accepted_descriptor {

QHostAddress peerAddress(qintptr descriptor)
{
    sockaddr_storage address{};
    int length = sizeof address;
    const bool known = getpeername(SOCKET(descriptor), reinterpret_cast<sockaddr *>(&address), &length) == 0;
    return known ? plainPeer(QHostAddress(reinterpret_cast<const sockaddr *>(&address))) : QHostAddress();
}

void refuse(qintptr descriptor)
{
    closesocket(SOCKET(descriptor));
}

} // namespace accepted_descriptor

} // namespace Glintpane
