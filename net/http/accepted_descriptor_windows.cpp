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

Accepted acceptNext(qintptr listening)
{
    const SOCKET descriptor = accept(SOCKET(listening), nullptr, nullptr);
    if (descriptor != INVALID_SOCKET)
        return {.outcome = Accepted::Outcome::connection, .descriptor = qintptr(descriptor)};
    switch (WSAGetLastError()) {
    case WSAEWOULDBLOCK:
        return {.outcome = Accepted::Outcome::none};
    case WSAECONNRESET:
    case WSAEINTR:
        return {.outcome = Accepted::Outcome::connectionLost};
    default:
        // WSAEMFILE, WSAENOBUFS: trying again at once fails the same way.
        return {.outcome = Accepted::Outcome::unavailable};
    }
}

} // namespace accepted_descriptor

} // namespace Glintpane
