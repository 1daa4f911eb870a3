#include "support/peer_instance.h"

#include "core/logging/network_log_provider.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/records/stored_security_context.h"
#include "core/state/container.h"
#include "support/peer_console.h"
#include "support/test_identity.h"

#include <QDir>

std::shared_ptr<PersistenceService> peerPersistence(const QString &folder, const TestIdentity &identity,
                                                    qint64 port)
{
    const QDir dir(folder);
    auto persistence = std::make_shared<PersistenceService>(
        std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json"))),
        dir.filePath(QStringLiteral("Gallery")), false);
    const StoredSecurityContext stored = identity.storedContext();
    persistence->writeString(SettingsKeys::key, stored.privateKey);
    persistence->writeString(SettingsKeys::cert, stored.certificate);
    persistence->writeString(SettingsKeys::fingerprint, stored.certificateHash);
    persistence->writeString(settingOf(&SettingsState::deviceName).key,
                             QStringLiteral("Host ") + qEnvironmentVariable("GLINTPANE_NETNS_HOST"));
    persistence->setPort(port);
    persistence->setFullNetScan(false);
    return persistence;
}

void sayNetworkLog(Container &container, const QObject *context)
{
    QObject::connect(&container.entry(networkLogProvider), &SlotEntry::changed, context, [&container] {
        const QList<LogEntry> lines = container.read(networkLogProvider);
        if (!lines.isEmpty())
            say(QStringLiteral("LOG ") + lines.last().log);
    });
}
