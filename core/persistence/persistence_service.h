#pragma once

#include "core/persistence/language_operations.h"
#include "core/persistence/settings_store.h"
#include "core/persistence/settings_table.h"
#include "core/persistence/window_geometry.h"
#include "core/records/app_locale.h"
#include "core/records/favorite_device.h"
#include "core/records/gallery_item.h"
#include "core/records/stored_security_context.h"
#include "core/records/theme_mode.h"
#include "core/state/container.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Glintpane {

// The one way to the settings store: typed reads and writes by key, the user settings
// through their descriptors (with the defaults of a missing key), this device's identity, the
// stored lists of saved devices and gallery items, the window and welcome keys, and the
// Gallery folder. Reads come from memory; every write is saved before it returns and
// throws SettingsStoreError when it cannot be.
// What start-up found wrong with the store and set right, for the user to be told.
struct StoreRecovery
{
    enum class Kind {
        unreadableStore,  // the file could not be read: a fresh store was started
        unusableIdentity, // the stored key or certificate was unusable: a new identity
        // The file could be neither read nor kept aside: it is left untouched and the
        // application runs on a fresh store held in memory, which saves nothing.
        unreadableStoreLeftInPlace,
    };
    Kind kind;
    // The kept copy of the old file (or the store itself when no copy could be made).
    QString keptFile;
};

class PersistenceService
{
public:
    using SecurityContextGenerator = std::function<StoredSecurityContext()>;
    // What is wrong with a stored identity (a key or certificate that does not load, a
    // fingerprint or key that does not belong to the certificate), or nothing.
    using SecurityContextCheck = std::function<std::optional<QString>(const StoredSecurityContext &)>;

    // Opens the store in `dataFolder` (the application-data folder when empty), applies
    // the saved language, migrates the store, and makes this device's identity (unless
    // no generator is given: then hasSecurityContext() tells whether it is still to be
    // made) and name when they are missing. A store file that cannot be read is kept
    // aside under a new name and a fresh store is opened in its place; a stored identity
    // that fails `checkSecurityContext` is kept aside with the file and made anew. A
    // store that cannot be saved does not stop the start: its changes stay in memory.
    static QCoro::Task<std::shared_ptr<PersistenceService>>
    initialize(LanguageOperations language, SecurityContextGenerator generateSecurityContext,
               QString dataFolder = {}, SecurityContextCheck checkSecurityContext = {});

    PersistenceService(std::unique_ptr<SettingsStore> store, QString galleryDirectory, bool portMigrated);

    // The folder of the store: `dataFolder`, or the application-data folder when empty
    // (empty when there is none); and the store's file in a folder.
    static QString dataFolderPath(const QString &dataFolder = {});
    static QString storeFilePath(const QString &dataFolder);

    // Whether the store holds this device's whole identity (key, certificate,
    // fingerprint), and storing a new one in its place.
    bool hasSecurityContext() const;
    void setSecurityContext(const StoredSecurityContext &context);

    std::optional<bool> readBool(const QString &key) const { return m_store->readBool(key); }
    std::optional<qint64> readInt(const QString &key) const { return m_store->readInt(key); }
    std::optional<double> readDouble(const QString &key) const { return m_store->readDouble(key); }
    std::optional<QString> readString(const QString &key) const { return m_store->readString(key); }
    std::optional<QStringList> readStringList(const QString &key) const
    {
        return m_store->readStringList(key);
    }

    void writeBool(const QString &key, bool value) { m_store->writeBool(key, value); }
    void writeInt(const QString &key, qint64 value) { m_store->writeInt(key, value); }
    void writeDouble(const QString &key, double value) { m_store->writeDouble(key, value); }
    // The values in one save of the store, none when none of them changed.
    void writeDoubles(const QList<std::pair<QString, double>> &values)
    {
        m_store->saveOnceAfter([&] {
            for (const auto &[key, value] : values)
                m_store->writeDouble(key, value);
        });
    }
    void writeString(const QString &key, const QString &value) { m_store->writeString(key, value); }
    void remove(const QString &key) { m_store->remove(key); }

    // Every setting through its descriptor (SettingsTable); a missing key reads as the
    // setting's default, and an optional setting removes its key for nothing.
    template <typename T> T get(const Setting<T> &setting) const { return setting.read(*m_store); }
    template <typename T> void set(const Setting<T> &setting, const std::type_identity_t<T> &value)
    {
        setting.write(*m_store, value);
    }
    // The same by the field of SettingsState that shows the setting.
    template <typename T> T get(T SettingsState::*field) const { return get(settingOf(field)); }
    template <typename T> void set(T SettingsState::*field, const std::type_identity_t<T> &value)
    {
        set(settingOf(field), value);
    }
    // All settings at once.
    SettingsState readSettings() const;

    QString getAlias() const { return get(&SettingsState::deviceName); }
    qint64 getPort() const { return get(&SettingsState::port); }
    bool getMulticastScan() const { return get(&SettingsState::multicastScan); }
    bool getMdnsScan() const { return get(&SettingsState::mdnsScan); }
    QString getMulticastGroup() const { return get(&SettingsState::multicastGroup); }
    std::optional<qint64> getMulticastPort() const { return get(&SettingsState::multicastPort); }
    bool getFullNetScan() const { return get(&SettingsState::fullNetScan); }
    std::optional<QString> getScanIpRange() const { return get(&SettingsState::scanIpRange); }
    ThemeMode getThemeMode() const { return get(&SettingsState::themeMode); }
    std::optional<quint32> getPrimaryColor() const { return get(&SettingsState::primaryColor); }
    std::optional<AppLocale> getLocale() const { return get(&SettingsState::locale); }
    qint64 getCaptureMode() const { return get(&SettingsState::captureMode); }
    qint64 getGalleryZoom() const { return get(&SettingsState::galleryZoom); }
    bool getAutostart() const { return get(&SettingsState::autostart); }
    bool getCloseToTray() const { return get(&SettingsState::closeToTray); }
    bool getSaveRemoteCaptures() const { return get(&SettingsState::saveRemoteCaptures); }
    bool getPreviewCaptures() const { return get(&SettingsState::previewCaptures); }
    bool getIncludeCursor() const { return get(&SettingsState::includeCursor); }
    bool getBlockUnpaired() const { return get(&SettingsState::blockUnpaired); }
    bool getHideUnpaired() const { return get(&SettingsState::hideUnpaired); }
    qint64 getHideDeviceTypes() const { return get(&SettingsState::hideDeviceTypes); }

    // The settings that start-up and tests write without the settings notifier.
    void setPort(qint64 value) { set(&SettingsState::port, value); }
    void setMulticastScan(bool value) { set(&SettingsState::multicastScan, value); }
    void setMdnsScan(bool value) { set(&SettingsState::mdnsScan, value); }
    void setFullNetScan(bool value) { set(&SettingsState::fullNetScan, value); }

    // Throws SettingsStoreError when a part is missing; after initialize none is.
    StoredSecurityContext getSecurityContext() const;

    // A stored entry that does not decode is skipped with a warning; the others are read.
    // A write of the list keeps such entries as they are stored, after the others.
    QList<FavoriteDevice> getFavorites() const;
    void setFavorites(const QList<FavoriteDevice> &devices);
    QList<GalleryItem> getGalleryItems() const;
    void setGalleryItems(const QList<GalleryItem> &items);

    WindowGeometry loadWindowGeometry() const;

    bool isWelcomeCompleted() const;
    void setWelcomeCompleted();
    bool hasWelcomeCompletedKey() const;

    // Removes every key: the next start is a first start.
    void clear()
    {
        m_store->clear();
        m_undecodable.clear();
    }
    // Empties the store and deletes the Gallery folder, so that the next start is a first
    // start; until then writes reach memory only. The folder is first moved aside, so the
    // store is never left with items whose files are gone: when the store cannot be
    // emptied the folder comes back and SettingsStoreError is thrown; a moved folder
    // that cannot be deleted whole is only logged, as it is no Gallery any more.
    void resetAppData();

    const QString &galleryDirectory() const { return m_galleryDirectory; }
    bool portMigrated() const { return m_portMigrated; }

    // What start-up set right in the store, if anything.
    const std::optional<StoreRecovery> &recovery() const { return m_recovery; }
    void setRecovery(std::optional<StoreRecovery> recovery) { m_recovery = std::move(recovery); }
    // Whether the last save of the store failed.
    bool savingFails() const { return m_store->savingFails(); }
    // Told with the reason when saving starts to fail (once until a save succeeds again).
    void setSaveFailureListener(std::function<void(const QString &reason)> listener)
    {
        m_store->setSaveFailureListener(std::move(listener));
    }

private:
    template <typename R> QList<R> readRecordList(const QString &key) const;
    template <typename R> void writeRecordList(const QString &key, const QList<R> &records);

    std::unique_ptr<SettingsStore> m_store;
    // Per stored list, the texts of the entries that did not decode when it was read.
    mutable QHash<QString, QStringList> m_undecodable;
    // Per stored list, its records at the last write by id, each with its JSON text.
    QHash<QString, std::any> m_encoded;
    QString m_galleryDirectory;
    bool m_portMigrated = false;
    std::optional<StoreRecovery> m_recovery;
};

// The settings store service, placed into the container at start-up; fails with
// "persistenceProvider not initialized" without that override.
extern const ValueSlot<std::shared_ptr<PersistenceService>> persistenceProvider;

} // namespace Glintpane
