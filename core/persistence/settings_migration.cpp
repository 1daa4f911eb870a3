#include "core/persistence/settings_migration.h"

#include "core/persistence/settings_keys.h"
#include "core/persistence/settings_store.h"
#include "core/persistence/settings_table.h"

namespace Glintpane {

bool migrateSettingsStore(SettingsStore &store)
{
    const std::optional<qint64> version = store.readInt(SettingsKeys::version);
    if (!version) {
        // Never versioned, a new store among them: the port is left alone.
        store.writeInt(settingOf(&SettingsState::primaryColor).key, initialPrimaryColor);
        store.writeBool(SettingsKeys::welcomeCompleted, false);
        store.writeInt(SettingsKeys::version, currentSettingsVersion);
        return false;
    }

    if (*version >= 2 && !store.contains(SettingsKeys::welcomeCompleted))
        store.writeBool(SettingsKeys::welcomeCompleted, true);

    if (*version <= 1) {
        store.writeInt(settingOf(&SettingsState::primaryColor).key, initialPrimaryColor);
        store.writeBool(SettingsKeys::welcomeCompleted, false);
        for (const QString &key : {SettingsKeys::windowPosX, SettingsKeys::windowPosY,
                                   SettingsKeys::windowWidth, SettingsKeys::windowHeight})
            store.remove(key);
    }

    if (*version >= currentSettingsVersion)
        return false;

    const std::optional<qint64> port = store.readInt(settingOf(&SettingsState::port).key);
    const bool movePort = !port || *port == formerDefaultPort;
    if (movePort)
        store.writeInt(settingOf(&SettingsState::port).key, defaultPort);
    store.writeInt(SettingsKeys::version, currentSettingsVersion);
    return movePort;
}

} // namespace Glintpane
