#include "ui/desktop/sigterm_notifier_linux.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace Glintpane {

namespace {

int g_writeFd = -1;
struct sigaction g_previous = {};

void onSigterm(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    const ssize_t written = ::write(g_writeFd, &byte, 1);
    (void)written; // a full pipe already holds a pending request
    errno = savedErrno;
}

std::runtime_error systemError(const char *what)
{
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

SigtermNotifierLinux::SigtermNotifierLinux(QObject *parent) : QObject(parent)
{
    if (g_writeFd != -1)
        throw std::runtime_error("a SIGTERM notifier is already installed");
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        throw systemError("socketpair");
    m_readFd = fds[0];
    g_writeFd = fds[1];

    struct sigaction action = {};
    action.sa_handler = onSigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        const std::runtime_error error = systemError("sigaction");
        ::close(m_readFd);
        ::close(g_writeFd);
        g_writeFd = -1;
        throw error;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SigtermNotifierLinux::onReadable);
}

SigtermNotifierLinux::~SigtermNotifierLinux()
{
    ::sigaction(SIGTERM, &g_previous, nullptr);
    m_notifier.reset();
    ::close(m_readFd);
    ::close(g_writeFd);
    g_writeFd = -1;
}

void SigtermNotifierLinux::onReadable()
{
    char buffer[16];
    while (::read(m_readFd, buffer, sizeof buffer) > 0) {
    }
    Q_EMIT terminateRequested();
}

} // namespace Glintpane
