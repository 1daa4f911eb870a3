// A damaged settings file, opened as start-up opens it: the store reads it or refuses it
// with its error, migration brings it to the current layout, every setting and stored
// list reads without harm, and what was saved opens again unchanged.

#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_migration.h"
#include "core/persistence/settings_store.h"
#include "core/persistence/settings_store_error.h"
#include "fuzz/fuzz_support.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Glintpane;

namespace {

using FuzzSupport::require;

const QString &storePath()
{
    static const QString path = FuzzSupport::scratchPath(QStringLiteral("settings.json"));
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the saved store cannot be read back");
    return file.readAll();
}

void readEverything(const PersistenceService &settings)
{
    settings.getAlias();
    settings.getPort();
    settings.getMulticastScan();
    settings.getMdnsScan();
    settings.getMulticastGroup();
    settings.getMulticastPort();
    settings.getFullNetScan();
    settings.getScanIpRange();
    settings.getThemeMode();
    settings.getPrimaryColor();
    settings.getLocale();
    settings.getCaptureMode();
    settings.getGalleryZoom();
    settings.getAutostart();
    settings.getCloseToTray();
    settings.getSaveRemoteCaptures();
    settings.getPreviewCaptures();
    settings.getIncludeCursor();
    settings.getBlockUnpaired();
    settings.getHideUnpaired();
    settings.getHideDeviceTypes();
    settings.getFavorites();
    settings.getGalleryItems();
    settings.loadWindowGeometry();
    settings.isWelcomeCompleted();
    try {
        settings.getSecurityContext();
    } catch (const SettingsStoreError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &path = storePath();
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the damaged store");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    std::unique_ptr<SettingsStore> store;
    try {
        store = std::make_unique<SettingsStore>(path);
    } catch (const SettingsStoreError &) {
        return 0; // refused as a whole: start-up keeps it aside and starts afresh
    }
    migrateSettingsStore(*store);
    require(store->readInt(QStringLiteral("version")).value_or(0) >= currentSettingsVersion,
            "migration left an old version");
    const QByteArray migrated = fileBytes(path);

    // What was saved opens again with the same keys, and a second migration has nothing to do.
    std::unique_ptr<SettingsStore> reopened;
    try {
        reopened = std::make_unique<SettingsStore>(path);
    } catch (const SettingsStoreError &) {
        require(false, "the migrated store does not open");
    }
    require(reopened->keys() == store->keys(), "the reopened store has other keys");
    require(!migrateSettingsStore(*reopened), "a second migration moved the port");
    require(fileBytes(path) == migrated, "a second migration changed the store");

    readEverything(PersistenceService(std::move(reopened), QStringLiteral("/nonexistent/Gallery"), false));
    return 0;
}
