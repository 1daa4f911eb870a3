#pragma once

#include "core/records/server_state.h"
#include "core/state/action_queue.h"
#include "core/state/container.h"
#include "core/state/notifier.h"
#include "net/http/http_server_limits.h"
#include "net/http/rate_limiter.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QString>

#include <memory>
#include <optional>

namespace Glintpane {

class ServerService;

// Starts, stops and restarts this device's HTTPS server and holds its state; no state
// means stopped. A start declares the server running only after it answered its own
// readiness probe. Starts and stops run one at a time, in call order, so two starts
// can never bind twice and a stop never overtakes a start that is under way.
class ServerNotifier : public Notifier<std::optional<ServerState>>
{
public:
    // The defaults are the product's; tests serve on another loopback address, shorten
    // the connection limits or drive the rate limiters' clock.
    struct Options
    {
        QHostAddress listenAddress = QHostAddress(QHostAddress::AnyIPv4);
        HttpServerLimits limits = {};
        RateLimiter::Clock clock = &std::chrono::steady_clock::now;
    };

    static constexpr qint64 defaultPort = 41283;

    ServerNotifier();
    explicit ServerNotifier(Options options);
    ~ServerNotifier() override;

    std::optional<ServerState> init() override { return std::nullopt; }

    // Nothing when a server is already running. A blank alias is the default device
    // name; a port outside 0 to 65535 is 41283, and 0 binds a free port: the state
    // holds the port really bound. Throws when the socket cannot be bound or the server
    // does not become ready; the server is stopped then.
    QCoro::Task<std::optional<ServerState>> startServer(QString alias, qint64 port);
    QCoro::Task<std::optional<ServerState>> startServerFromSettings();
    // Always completes; the state is nothing afterwards.
    QCoro::Task<void> stopServer();
    QCoro::Task<std::optional<ServerState>> restartServer();
    QCoro::Task<std::optional<ServerState>> restartWith(QString alias, qint64 port);
    // Whether this device's own server answers on 127.0.0.1 at the port.
    QCoro::Task<bool> probeOwnServer(qint64 port);

    // The routes' shared service, made on first use and kept across restarts.
    ServerService &service();

private:
    friend class ServerContext;
    void replaceState(std::optional<ServerState> next) { setState(std::move(next)); }

    QCoro::Task<ServerState> bindAndServe(QString alias, quint16 port);
    QCoro::Task<void> stopDnsSd();
    QCoro::Task<void> closeReceiveSession();

    const Options m_options;
    std::unique_ptr<ServerService> m_service;
    ActionQueue m_lifecycle;
};

// The running server's state; nothing while it is stopped.
extern const NotifierSlot<ServerNotifier> serverProvider;

} // namespace Glintpane
