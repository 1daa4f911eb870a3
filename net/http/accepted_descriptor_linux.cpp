#include "net/http/accepted_descriptor.h"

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

} // namespace accepted_descriptor

} // namespace Glintpane
