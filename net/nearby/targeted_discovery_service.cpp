#include "net/nearby/targeted_discovery_service.h"

#include "core/json/record_json.h"
#include "core/logging/network_log_notifier.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "net/client/api_url.h"
#include "net/client/describe_request_error.h"
#include "net/client/endpoint_cache.h"
#include "net/discovery/device_from_register_dto.h"
#include "net/routes/own_register_dto.h"
#include "net/security/security_context_notifier.h"
#include "net/server/server_notifier.h"

#include <QUrlQuery>

namespace Glintpane {

TargetedDiscoveryService::TargetedDiscoveryService(Container &container, HttpClients clients,
                                                   std::shared_ptr<EndpointCache> cache,
                                                   QString ownFingerprint)
    : m_container(container), m_log(&container.notifier(networkLogProvider)), m_clients(std::move(clients)),
      m_cache(std::move(cache)), m_ownFingerprint(std::move(ownFingerprint))
{
}

QCoro::Task<std::optional<Device>>
TargetedDiscoveryService::fetchDevice(bool announce, QString ip, quint16 port,
                                      std::optional<QString> expectedFingerprint)
{
    QUrl url(apiUrl(ApiRoute::info, ip, port));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceId"), m_ownFingerprint);
    if (announce)
        query.addQueryItem(QStringLiteral("announce"), QStringLiteral("true"));
    url.setQuery(query);
    try {
        const PeerResponse response = co_await m_clients.probeClient().get(url, expectedFingerprint);
        co_return acceptReply(response, ip, port, expectedFingerprint);
    } catch (const std::exception &) {
        // Unreachable, refusing or not one of us: silently nothing.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Device>>
TargetedDiscoveryService::sendHello(std::optional<QString> expectedFingerprint, QString ip, quint16 port)
{
    const QUrl url(apiUrl(ApiRoute::hello, ip, port));
    addLog(QStringLiteral("[TCP] Sending /HELLO to ") + ip);
    try {
        const JsonObjectText body(ownRegisterDto());
        const PeerResponse response = co_await m_clients.probeClient().post(url, expectedFingerprint, body);
        co_return acceptReply(response, ip, port, expectedFingerprint);
    } catch (const std::exception &e) {
        addLog(QStringLiteral("[TCP] Failed /HELLO to %1: %2").arg(ip, describeRequestError(e)));
        co_return std::nullopt;
    }
}

RegisterDto TargetedDiscoveryService::ownRegisterDto() const
{
    const std::optional<ServerState> server = m_container.read(serverProvider);
    const SettingsState settings = m_container.read(settingsProvider);
    const RouteIdentity identity{
        .alias = server ? server->alias : settings.deviceName,
        .fingerprint = m_container.read(securityContextProvider).certificateHash,
        .port = quint16(server ? server->port : settings.port),
    };
    return Glintpane::ownRegisterDto(m_container, identity);
}

std::optional<Device>
TargetedDiscoveryService::acceptReply(const PeerResponse &response, const QString &ip, quint16 port,
                                      const std::optional<QString> &expectedFingerprint) const
{
    const RegisterDto dto = fromMap<RegisterDto>(response.jsonObject());
    if (expectedFingerprint && dto.fingerprint.compare(*expectedFingerprint, Qt::CaseInsensitive) != 0) {
        addLog(QStringLiteral("[TCP] Device fingerprint mismatch from %1: expected %2, got %3")
                   .arg(ip, *expectedFingerprint, dto.fingerprint));
        return std::nullopt;
    }
    if (!m_cache->claimMatchesHandshake(ip, port, response.peerFingerprint, dto.fingerprint))
        return std::nullopt;
    return deviceFromRegisterDto(dto, ip, port);
}

void TargetedDiscoveryService::addLog(const QString &line) const
{
    if (m_log)
        m_log->addLog(line);
}

} // namespace Glintpane
