#include "support/server_test_fixture.h"

#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/records/stored_security_context.h"
#include "core/services/user_interface_services.h"
#include "core/startup/startup_slots.h"
#include "net/server/server_hooks.h"
#include "net/server/server_notifier.h"
#include "support/await_task.h"
#include "support/test_identity.h"

using namespace Glintpane;

ServerTestFixture::ServerTestFixture()
{
    options.listenAddress = QHostAddress(QHostAddress::LocalHost);
    options.clock = [this] { return now; };
    hooks.dnsSd = dnsSd;
    hooks.nearbyDevices = nearby;
    hooks.captureJobs = captureJobs;
}

ServerTestFixture::~ServerTestFixture() = default;

void ServerTestFixture::create(const QList<FavoriteDevice> &favorites)
{
    m_persistence = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                         galleryDirectory(), false);
    const StoredSecurityContext stored = (identity ? *identity : TestIdentity::server()).storedContext();
    m_persistence->writeString(SettingsKeys::key, stored.privateKey);
    m_persistence->writeString(SettingsKeys::cert, stored.certificate);
    m_persistence->writeString(SettingsKeys::fingerprint, stored.certificateHash);
    m_persistence->setFavorites(favorites);
    const ServerNotifier::Options serverOptions = options;
    const ServerHooks givenHooks = hooks;
    const auto extend = extendHooks;
    QList<Override> all = overrides;
    all.append({
        persistenceProvider.overrideWith(m_persistence),
        deviceRawInfoProvider.overrideWith(DeviceInfo{DeviceType::linux, QStringLiteral("Linux"), 2}),
        uiServicesProvider.overrideWith(ui),
        serverHooksProvider.overrideWithBuilder([givenHooks, extend](Container &container) {
            ServerHooks built = givenHooks;
            if (extend)
                extend(built, container);
            return built;
        }),
        serverProvider.overrideWith(
            [serverOptions] { return std::make_unique<ServerNotifier>(serverOptions); }),
    });
    m_container = std::make_unique<Container>(all);
}

QString ServerTestFixture::galleryDirectory() const
{
    return m_dir.filePath(QStringLiteral("Gallery"));
}

QString ServerTestFixture::storePath() const
{
    return m_dir.filePath(QStringLiteral("settings.json"));
}

ServerNotifier &ServerTestFixture::server()
{
    return m_container->notifier(serverProvider);
}

quint16 ServerTestFixture::start(const QString &alias)
{
    const std::optional<ServerState> state = awaitTask(server().startServer(alias, 0));
    return state ? quint16(state->port) : 0;
}
