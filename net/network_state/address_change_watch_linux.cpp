#include "net/network_state/address_change_watch_linux.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Glintpane {

namespace {

int openRouteWatch()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isAddressOrLinkChange(const char *data, ssize_t length)
{
    for (auto *header = reinterpret_cast<const nlmsghdr *>(data); NLMSG_OK(header, length);
         header = NLMSG_NEXT(header, length)) {
        switch (header->nlmsg_type) {
        case RTM_NEWADDR:
        case RTM_DELADDR:
        case RTM_NEWLINK:
        case RTM_DELLINK:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

AddressChangeWatchLinux::AddressChangeWatchLinux(std::function<void()> onChange,
                                                 std::chrono::milliseconds settle, QObject *parent)
    : QObject(parent), m_onChange(std::move(onChange)), m_fd(openRouteWatch())
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, [this] { m_onChange(); });
    if (m_fd < 0) {
        Loggers::networkInfo().warning(QStringLiteral("Cannot watch address changes: ") +
                                       QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
}

AddressChangeWatchLinux::~AddressChangeWatchLinux()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void AddressChangeWatchLinux::drain()
{
    // A DHCP renew or a link flap sends a handful of messages; a few reads per wake
    // keep the event loop free, and the notifier fires again for what is left.
    constexpr int kReadsPerWake = 32;
    alignas(nlmsghdr) std::array<char, 8192> buffer{};
    for (int i = 0; i < kReadsPerWake; ++i) {
        const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0) {
            // ENOBUFS: the kernel dropped reports it could not queue; something changed.
            if (errno == ENOBUFS)
                poke();
            return;
        }
        if (got == 0)
            return;
        if (isAddressOrLinkChange(buffer.data(), got))
            poke();
    }
}

} // namespace Glintpane
