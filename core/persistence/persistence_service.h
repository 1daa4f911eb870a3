#pragma once

#include "core/persistence/settings_store.h"
#include "core/persistence/window_geometry.h"
#include "core/records/app_locale.h"
#include "core/records/favorite_device.h"
#include "core/records/gallery_item.h"
#include "core/records/stored_security_context.h"
#include "core/records/theme_mode.h"
#include "core/settings/language_operations.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The one way to the settings store: typed reads and writes by key, one getter and one
// writer per setting (with the defaults of a missing key), this device's identity, the
// stored lists of saved devices and gallery items, the window and welcome keys, and the
// Gallery folder. Reads come from memory; every write is saved before it returns and
// throws SettingsStoreError when it cannot be.
// What start-up found wrong with the store and set right, for the user to be told.
struct StoreRecovery
{
    enum class Kind {
        unreadableStore,  // the file could not be read: a fresh store was started
        unusableIdentity, // the stored key or certificate was unusable: a new identity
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
    // the saved language, migrates the store, and makes this device's identity and name
    // when they are missing. A store file that cannot be read is kept aside under a new
    // name and a fresh store is opened in its place; a stored identity that fails
    // `checkSecurityContext` is kept aside with the file and made anew. A store that
    // cannot be saved does not stop the start: its changes stay in memory.
    static QCoro::Task<std::shared_ptr<PersistenceService>>
    initialize(LanguageOperations language, SecurityContextGenerator generateSecurityContext,
               QString dataFolder = {}, SecurityContextCheck checkSecurityContext = {});

    PersistenceService(std::unique_ptr<SettingsStore> store, QString galleryDirectory, bool portMigrated);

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
    void writeString(const QString &key, const QString &value) { m_store->writeString(key, value); }
    void remove(const QString &key) { m_store->remove(key); }

    QString getAlias() const;
    qint64 getPort() const;
    bool getMulticastScan() const;
    bool getMdnsScan() const;
    QString getMulticastGroup() const;
    std::optional<qint64> getMulticastPort() const;
    bool getFullNetScan() const;
    std::optional<QString> getScanIpRange() const;
    ThemeMode getThemeMode() const;
    std::optional<quint32> getPrimaryColor() const;
    std::optional<AppLocale> getLocale() const;
    qint64 getCaptureMode() const;
    qint64 getGalleryZoom() const;
    bool getAutostart() const;
    bool getCloseToTray() const;
    bool getSaveRemoteCaptures() const;
    bool getPreviewCaptures() const;
    bool getIncludeCursor() const;
    bool getBlockUnpaired() const;
    bool getHideUnpaired() const;
    qint64 getHideDeviceTypes() const;

    // Optional settings remove their key for nothing.
    void setAlias(const QString &alias);
    void setPort(qint64 port);
    void setMulticastScan(bool enabled);
    void setMdnsScan(bool enabled);
    void setMulticastGroup(const QString &group);
    void setMulticastPort(std::optional<qint64> port);
    void setFullNetScan(bool enabled);
    void setScanIpRange(const std::optional<QString> &range);
    void setThemeMode(ThemeMode mode);
    void setPrimaryColor(std::optional<quint32> argb);
    void setLocale(std::optional<AppLocale> locale);
    void setCaptureMode(qint64 mode);
    void setGalleryZoom(qint64 zoom);
    void setAutostart(bool enabled);
    void setCloseToTray(bool enabled);
    void setSaveRemoteCaptures(bool enabled);
    void setPreviewCaptures(bool enabled);
    void setIncludeCursor(bool enabled);
    void setBlockUnpaired(bool enabled);
    void setHideUnpaired(bool enabled);
    void setHideDeviceTypes(qint64 bits);

    // Throws SettingsStoreError when a part is missing; after initialize none is.
    StoredSecurityContext getSecurityContext() const;

    // A stored entry that does not decode is skipped with a warning; the others are kept.
    QList<FavoriteDevice> getFavorites() const;
    void setFavorites(const QList<FavoriteDevice> &devices);
    QList<GalleryItem> getGalleryItems() const;
    void setGalleryItems(const QList<GalleryItem> &items);

    WindowGeometry loadWindowGeometry() const;

    bool isWelcomeCompleted() const;
    void setWelcomeCompleted();
    bool hasWelcomeCompletedKey() const;

    // Removes every key: the next start is a first start.
    void clear() { m_store->clear(); }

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

    void writeOptionalInt(const QString &key, std::optional<qint64> value);

    std::unique_ptr<SettingsStore> m_store;
    QString m_galleryDirectory;
    bool m_portMigrated = false;
    std::optional<StoreRecovery> m_recovery;
};
