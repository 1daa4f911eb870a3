#include "net/dnssd/avahi_client_connection.h"

#include "net/dnssd/dns_sd_error.h"
#include "net/dnssd/qt_avahi_poll.h"

#include <QCoroSignal>

#include <avahi-common/error.h>

namespace Glintpane {

QString avahiErrorText(int code)
{
    return QString::fromUtf8(avahi_strerror(code));
}

AvahiClientConnection::AvahiClientConnection(std::shared_ptr<QtAvahiPoll> poll) : m_poll(std::move(poll))
{
}

AvahiClientConnection::~AvahiClientConnection()
{
    if (m_client)
        avahi_client_free(m_client);
}

QString AvahiClientConnection::lastError() const
{
    return m_client ? avahiErrorText(avahi_client_errno(m_client)) : QString();
}

QCoro::Task<std::unique_ptr<AvahiClientConnection>>
AvahiClientConnection::open(std::shared_ptr<QtAvahiPoll> poll, std::chrono::milliseconds timeout)
{
    std::unique_ptr<AvahiClientConnection> connection(new AvahiClientConnection(poll));
    int error = 0;
    connection->m_client = avahi_client_new(poll->api(), AvahiClientFlags(0), &AvahiClientConnection::onState,
                                            connection.get(), &error);
    if (!connection->m_client)
        throw DnsSdError(avahiErrorText(error).toStdString());

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (connection->m_state != AVAHI_CLIENT_S_RUNNING) {
        if (connection->m_state == AVAHI_CLIENT_FAILURE)
            throw DnsSdError(connection->lastError().toStdString());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            !co_await qCoro(connection.get(), &AvahiClientConnection::stateChanged, left))
            throw DnsSdError("The Avahi daemon did not get ready");
    }
    co_return connection;
}

// Called from inside Avahi (the first time from inside avahi_client_new): the state is
// kept at once, listeners hear of it from the event loop.
void AvahiClientConnection::onState(AvahiClient *, AvahiClientState state, void *self)
{
    auto *connection = static_cast<AvahiClientConnection *>(self);
    connection->m_state = state;
    QMetaObject::invokeMethod(
        connection, [connection, state] { Q_EMIT connection->stateChanged(int(state)); },
        Qt::QueuedConnection);
}

} // namespace Glintpane
