#include "net/server/server_notifier.h"

#include "core/logging/loggers.h"
#include "core/logging/start_logged.h"
#include "core/persistence/default_alias.h"
#include "core/settings/settings_notifier.h"
#include "net/client/http_clients.h"
#include "net/http/http_server.h"
#include "net/security/security_context_notifier.h"
#include "net/security/tls_identity.h"
#include "net/server/https_server_handle.h"
#include "net/server/register_routes.h"
#include "net/server/server_hooks.h"
#include "net/server/server_readiness.h"
#include "net/server/server_service.h"

namespace Glintpane {

namespace {

const Logger &serverLogger()
{
    static const Logger &logger = Loggers::server();
    return logger;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QCoro::Task<void> advertiseAndBrowse(std::shared_ptr<ServerDnsSd> dnsSd, quint16 port)
{
    co_await dnsSd->startAdvertising(port);
    co_await dnsSd->startBrowsing();
}

} // namespace

ServerNotifier::ServerNotifier() : ServerNotifier(Options{})
{
}

ServerNotifier::ServerNotifier(Options options) : m_options(std::move(options)), m_lifecycle(this)
{
}

ServerNotifier::~ServerNotifier()
{
    // The routes refer to the service, which goes first: no request may reach it then.
    if (state() && state()->httpServer)
        state()->httpServer->close();
}

ServerService &ServerNotifier::service()
{
    if (!m_service)
        m_service = std::make_unique<ServerService>(*this, m_options.clock);
    return *m_service;
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::startServer(QString alias, qint64 port)
{
    const ActionQueue::Turn turn = co_await m_lifecycle.nextTurn();
    if (state()) {
        serverLogger().info(QStringLiteral("Server already running."));
        co_return std::nullopt;
    }
    alias = alias.trimmed();
    if (alias.isEmpty())
        alias = defaultAlias();
    if (port < 0 || port > 65535)
        port = defaultPort;
    const quint16 listenPort = quint16(port);
    ServerState bound = co_await bindAndServe(alias, listenPort);
    // A pairing request that waited through a restart is still pending.
    const ServerState started = service().withPendingPairing(std::move(bound));
    setState(started);
    serverLogger().info(QStringLiteral("Server started. (Port: %1, HTTPS only)").arg(started.port));
    const std::shared_ptr<ServerDnsSd> dnsSd = container().read(serverHooksProvider).dnsSd;
    if (dnsSd && container().read(settingsProvider).mdnsScan)
        startLogged(advertiseAndBrowse(dnsSd, quint16(started.port)), serverLogger(),
                    QStringLiteral("Starting DNS-SD failed"));
    co_return started;
}

// Until the server has answered its own probe it serves requests, but the state stays
// nothing, so the routes that need it refuse.
QCoro::Task<ServerState> ServerNotifier::bindAndServe(QString alias, quint16 port)
{
    const StoredSecurityContext securityContext = container().read(securityContextProvider);
    auto identity =
        std::make_shared<RouteIdentity>(RouteIdentity{alias, securityContext.certificateHash, port});
    HttpRouter router;
    registerRoutes(service(), identity, container().read(serverHooksProvider), router);

    serverLogger().info(QStringLiteral("Starting server..."));
    const TlsIdentity tls = TlsIdentity::fromStored(securityContext);
    auto handle = std::make_shared<HttpsServerHandle>(
        std::make_unique<HttpServer>(tls.certificate, tls.privateKey, std::move(router), m_options.limits));
    // Nothing is served before this returns, so every request sees the bound port.
    identity->port = handle->server()->start(m_options.listenAddress, port);
    try {
        co_await waitUntilServerReady(securityContext, identity->port);
    } catch (...) {
        handle->close();
        throw;
    }
    co_return ServerState{.httpServer = handle, .alias = alias, .port = identity->port};
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::startServerFromSettings()
{
    const SettingsState settings = container().read(settingsProvider);
    co_return co_await startServer(settings.deviceName, settings.port);
}

QCoro::Task<void> ServerNotifier::stopServer()
{
    const ActionQueue::Turn turn = co_await m_lifecycle.nextTurn();
    serverLogger().info(QStringLiteral("Stopping server..."));
    co_await stopDnsSd();
    co_await closeReceiveSession();
    if (state() && state()->httpServer)
        state()->httpServer->close();
    setState(std::nullopt);
    serverLogger().info(QStringLiteral("Server stopped."));
}

QCoro::Task<void> ServerNotifier::stopDnsSd()
{
    const std::shared_ptr<ServerDnsSd> dnsSd = container().read(serverHooksProvider).dnsSd;
    if (!dnsSd)
        co_return;
    try {
        co_await dnsSd->stopAdvertising();
        co_await dnsSd->stopBrowsing();
    } catch (const std::exception &error) {
        serverLogger().warning(QStringLiteral("Stopping DNS-SD failed"), errorText(error));
    }
}

QCoro::Task<void> ServerNotifier::closeReceiveSession()
{
    const auto close = container().read(serverHooksProvider).closeReceiveSession;
    if (!close)
        co_return;
    try {
        ServerService &server = service();
        co_await close(server);
    } catch (const std::exception &error) {
        serverLogger().warning(QStringLiteral("Closing the receive session failed"), errorText(error));
    }
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::restartServer()
{
    co_await stopServer();
    co_return co_await startServerFromSettings();
}

QCoro::Task<std::optional<ServerState>> ServerNotifier::restartWith(QString alias, qint64 port)
{
    co_await stopServer();
    co_return co_await startServer(std::move(alias), port);
}

QCoro::Task<bool> ServerNotifier::probeOwnServer(qint64 port)
{
    if (port < 1 || port > 65535)
        co_return false;
    const QString fingerprint = container().read(securityContextProvider).certificateHash;
    const HttpClients clients = container().read(httpClientsProvider);
    try {
        PeerHttpClient &probe = clients.probeClient();
        const quint16 ownPort = quint16(port);
        co_return co_await ownInfoStatus(probe, ownPort, fingerprint) == 412;
    } catch (const std::exception &) {
        co_return false;
    }
}

const NotifierSlot<ServerNotifier> serverProvider{"serverProvider"};

} // namespace Glintpane
