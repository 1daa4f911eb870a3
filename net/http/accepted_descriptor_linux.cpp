#include "net/http/accepted_descriptor.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace Glintpane {

namespace accepted_descriptor {

QHostAddress peerAddress(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const bool known = getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &length) == 0;
    return known ? plainPeer(QHostAddress(reinterpret_cast<const sockaddr *>(&address))) : QHostAddress();
}

void refuse(qintptr descriptor)
{
    close(int(descriptor));
}

Accepted acceptNext(qintptr listening)
{
    const int descriptor = accept4(int(listening), nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor >= 0)
        return {.outcome = Accepted::Outcome::connection, .descriptor = descriptor};
    switch (errno) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return {.outcome = Accepted::Outcome::none};
    // Errors of the connection itself, which Linux passes on from accept.
    case ECONNABORTED:
    case EINTR:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return {.outcome = Accepted::Outcome::connectionLost};
    default:
        // EMFILE, ENFILE, ENOBUFS, ENOMEM: trying again at once fails the same way.
        return {.outcome = Accepted::Outcome::unavailable};
    }
}

} // namespace accepted_descriptor

} // namespace Glintpane
