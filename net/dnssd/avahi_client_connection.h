#pragma once

#include <QCoroTask>
#include <QObject>

#include <avahi-client/client.h>

#include <chrono>
#include <memory>

namespace Glintpane {

class QtAvahiPoll;

// One connection to avahi-daemon over the system bus (DBUS_SYSTEM_BUS_ADDRESS). State
// changes of the daemon are signalled on the event loop, after Avahi's own callback.
class AvahiClientConnection : public QObject
{
    Q_OBJECT
public:
    // Connects and waits until the daemon runs; throws DnsSdError when there is no
    // daemon or bus, or when the daemon does not get ready within `timeout`.
    static QCoro::Task<std::unique_ptr<AvahiClientConnection>> open(std::shared_ptr<QtAvahiPoll> poll,
                                                                    std::chrono::milliseconds timeout);
    ~AvahiClientConnection() override;

    AvahiClient *client() const { return m_client; }
    AvahiClientState state() const { return m_state; }
    // The text of the client's last error.
    QString lastError() const;

Q_SIGNALS:
    void stateChanged(int state);

private:
    explicit AvahiClientConnection(std::shared_ptr<QtAvahiPoll> poll);
    static void onState(AvahiClient *client, AvahiClientState state, void *self);

    std::shared_ptr<QtAvahiPoll> m_poll;
    AvahiClient *m_client = nullptr;
    AvahiClientState m_state = AVAHI_CLIENT_CONNECTING;
};

// The text of an Avahi error code.
QString avahiErrorText(int code);

} // namespace Glintpane
