#include "core/persistence/persistence_service.h"

#include "core/json/mapping_error.h"
#include "core/json/record_json.h"
#include "core/logging/logger.h"
#include "core/persistence/default_alias.h"
#include "core/persistence/settings_keys.h"
#include "core/persistence/settings_migration.h"
#include "core/persistence/settings_store_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

const QString kStoreFileName = QStringLiteral("settings.json");

const Logger &initLogger()
{
    static const Logger logger(QStringLiteral("Init"));
    return logger;
}

QString asideName(const QString &path)
{
    return path + QStringLiteral(".corrupt-") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

// A file that cannot be read is kept for a closer look (it may hold the only copy of
// the saved devices) and the application starts with a fresh store.
std::unique_ptr<SettingsStore> openStore(const QString &path, std::optional<StoreRecovery> &recovery)
{
    try {
        return std::make_unique<SettingsStore>(path);
    } catch (const SettingsStoreError &error) {
        const QString aside = asideName(path);
        if (!QFile::rename(path, aside))
            throw SettingsStoreError(std::string("The settings store cannot be opened: ") + error.what());
        initLogger().warning(
            QStringLiteral("The settings store could not be read; it was kept as %1 and a new one "
                           "was started")
                .arg(aside),
            QString::fromUtf8(error.what()));
        recovery = StoreRecovery{StoreRecovery::Kind::unreadableStore, aside};
        return std::make_unique<SettingsStore>(path);
    }
}

// Why the stored identity cannot be used, or nothing when it can. A part stored with
// another kind than text counts as unusable, not as missing.
std::optional<QString> identityProblem(const SettingsStore &store,
                                       const PersistenceService::SecurityContextCheck &check)
{
    const std::optional<QString> key = store.readString(SettingsKeys::key);
    const std::optional<QString> cert = store.readString(SettingsKeys::cert);
    const std::optional<QString> fingerprint = store.readString(SettingsKeys::fingerprint);
    if (!key || !cert || !fingerprint)
        return QStringLiteral("the identity is incomplete");
    if (check)
        return check(StoredSecurityContext{*key, *cert, *fingerprint});
    return std::nullopt;
}

// This device's identity, made at the first start, and checked at every start: one that
// cannot be used is kept aside with a copy of the store and made anew, so that the
// server starts and the user can be told that paired devices must pair again.
void ensureIdentity(SettingsStore &store, const PersistenceService::SecurityContextGenerator &generate,
                    const PersistenceService::SecurityContextCheck &check,
                    std::optional<StoreRecovery> &recovery)
{
    const std::optional<QString> problem = identityProblem(store, check);
    if (!problem)
        return;
    const bool firstStart = !store.contains(SettingsKeys::fingerprint) &&
                            !store.contains(SettingsKeys::key) && !store.contains(SettingsKeys::cert);
    if (!firstStart) {
        QString kept = asideName(store.filePath());
        if (!QFile::copy(store.filePath(), kept))
            kept = store.filePath();
        initLogger().warning(QStringLiteral("The stored identity cannot be used; the store was kept as %1 "
                                            "and a new identity is made")
                                 .arg(kept),
                             *problem);
        if (!recovery)
            recovery = StoreRecovery{StoreRecovery::Kind::unusableIdentity, kept};
    }
    // All three are made anew together, even when only one is missing.
    const StoredSecurityContext context = generate();
    store.writeString(SettingsKeys::key, context.privateKey);
    store.writeString(SettingsKeys::cert, context.certificate);
    store.writeString(SettingsKeys::fingerprint, context.certificateHash);
}

} // namespace

QCoro::Task<std::shared_ptr<PersistenceService>>
PersistenceService::initialize(LanguageOperations language, SecurityContextGenerator generateSecurityContext,
                               QString dataFolder, SecurityContextCheck checkSecurityContext)
{
    if (dataFolder.isEmpty())
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataFolder.isEmpty())
        throw SettingsStoreError("The settings store cannot be opened: no application-data folder");

    std::optional<StoreRecovery> recovery;
    std::unique_ptr<SettingsStore> store = openStore(QDir(dataFolder).filePath(kStoreFileName), recovery);

    if (const std::optional<QString> tag = store->readString(SettingsKeys::locale))
        co_await language.setLocaleFromTag(*tag);
    else
        co_await language.useDeviceLocale();

    // A folder that cannot be written does not stop the start; the user is told later.
    store->setKeepUnsavedChanges(true);
    const bool portMigrated = migrateSettingsStore(*store);
    ensureIdentity(*store, generateSecurityContext, checkSecurityContext, recovery);
    if (!store->readString(SettingsKeys::alias))
        store->writeString(SettingsKeys::alias, defaultAlias());
    store->setKeepUnsavedChanges(false);

    const QString galleryDirectory = QDir::toNativeSeparators(dataFolder + QStringLiteral("/Gallery"));
    auto service = std::make_shared<PersistenceService>(std::move(store), galleryDirectory, portMigrated);
    service->setRecovery(std::move(recovery));
    co_return service;
}

PersistenceService::PersistenceService(std::unique_ptr<SettingsStore> store, QString galleryDirectory,
                                       bool portMigrated)
    : m_store(std::move(store)), m_galleryDirectory(std::move(galleryDirectory)), m_portMigrated(portMigrated)
{
}

QString PersistenceService::getAlias() const
{
    return readString(SettingsKeys::alias).value_or(kFallbackAlias);
}

qint64 PersistenceService::getPort() const
{
    return readInt(SettingsKeys::port).value_or(defaultPort);
}

bool PersistenceService::getMulticastScan() const
{
    return readBool(SettingsKeys::multicastScan).value_or(true);
}

bool PersistenceService::getMdnsScan() const
{
    return readBool(SettingsKeys::mdnsScan).value_or(true);
}

QString PersistenceService::getMulticastGroup() const
{
    return readString(SettingsKeys::multicastGroup).value_or(QStringLiteral("224.0.0.192"));
}

std::optional<qint64> PersistenceService::getMulticastPort() const
{
    return readInt(SettingsKeys::multicastPort);
}

bool PersistenceService::getFullNetScan() const
{
    return readBool(SettingsKeys::fullNetScan).value_or(true);
}

std::optional<QString> PersistenceService::getScanIpRange() const
{
    return readString(SettingsKeys::scanIpRange);
}

ThemeMode PersistenceService::getThemeMode() const
{
    const std::optional<QString> name = readString(SettingsKeys::themeMode);
    return name ? enumFromName<ThemeMode>(*name).value_or(ThemeMode::system) : ThemeMode::system;
}

std::optional<quint32> PersistenceService::getPrimaryColor() const
{
    const std::optional<qint64> argb = readInt(SettingsKeys::primaryColor);
    return argb ? std::optional(static_cast<quint32>(*argb)) : std::nullopt;
}

std::optional<AppLocale> PersistenceService::getLocale() const
{
    const std::optional<QString> tag = readString(SettingsKeys::locale);
    if (!tag)
        return std::nullopt;
    for (const AppLocale locale : appLocaleValues()) {
        if (languageTag(locale) == *tag)
            return locale;
    }
    return std::nullopt;
}

qint64 PersistenceService::getCaptureMode() const
{
    return readInt(SettingsKeys::captureMode).value_or(0);
}

qint64 PersistenceService::getGalleryZoom() const
{
    return readInt(SettingsKeys::galleryZoom).value_or(0);
}

bool PersistenceService::getAutostart() const
{
    return readBool(SettingsKeys::autostart).value_or(true);
}

bool PersistenceService::getCloseToTray() const
{
    return readBool(SettingsKeys::closeToTray).value_or(true);
}

bool PersistenceService::getSaveRemoteCaptures() const
{
    return readBool(SettingsKeys::saveRemoteCaptures).value_or(false);
}

bool PersistenceService::getPreviewCaptures() const
{
    return readBool(SettingsKeys::previewCaptures).value_or(true);
}

bool PersistenceService::getIncludeCursor() const
{
    return readBool(SettingsKeys::includeCursor).value_or(true);
}

bool PersistenceService::getBlockUnpaired() const
{
    return readBool(SettingsKeys::blockUnpaired).value_or(false);
}

bool PersistenceService::getHideUnpaired() const
{
    return readBool(SettingsKeys::hideUnpaired).value_or(false);
}

qint64 PersistenceService::getHideDeviceTypes() const
{
    return readInt(SettingsKeys::hideDeviceTypes).value_or(0);
}

void PersistenceService::setAlias(const QString &alias)
{
    writeString(SettingsKeys::alias, alias);
}

void PersistenceService::setPort(qint64 port)
{
    writeInt(SettingsKeys::port, port);
}

void PersistenceService::setMulticastScan(bool enabled)
{
    writeBool(SettingsKeys::multicastScan, enabled);
}

void PersistenceService::setMdnsScan(bool enabled)
{
    writeBool(SettingsKeys::mdnsScan, enabled);
}

void PersistenceService::setMulticastGroup(const QString &group)
{
    writeString(SettingsKeys::multicastGroup, group);
}

void PersistenceService::setMulticastPort(std::optional<qint64> port)
{
    writeOptionalInt(SettingsKeys::multicastPort, port);
}

void PersistenceService::setFullNetScan(bool enabled)
{
    writeBool(SettingsKeys::fullNetScan, enabled);
}

void PersistenceService::setScanIpRange(const std::optional<QString> &range)
{
    if (range)
        writeString(SettingsKeys::scanIpRange, *range);
    else
        remove(SettingsKeys::scanIpRange);
}

void PersistenceService::setThemeMode(ThemeMode mode)
{
    writeString(SettingsKeys::themeMode, enumName(mode));
}

void PersistenceService::setPrimaryColor(std::optional<quint32> argb)
{
    writeOptionalInt(SettingsKeys::primaryColor, argb ? std::optional<qint64>(*argb) : std::nullopt);
}

void PersistenceService::setLocale(std::optional<AppLocale> locale)
{
    if (locale)
        writeString(SettingsKeys::locale, languageTag(*locale));
    else
        remove(SettingsKeys::locale);
}

void PersistenceService::setCaptureMode(qint64 mode)
{
    writeInt(SettingsKeys::captureMode, mode);
}

void PersistenceService::setGalleryZoom(qint64 zoom)
{
    writeInt(SettingsKeys::galleryZoom, zoom);
}

void PersistenceService::setAutostart(bool enabled)
{
    writeBool(SettingsKeys::autostart, enabled);
}

void PersistenceService::setCloseToTray(bool enabled)
{
    writeBool(SettingsKeys::closeToTray, enabled);
}

void PersistenceService::setSaveRemoteCaptures(bool enabled)
{
    writeBool(SettingsKeys::saveRemoteCaptures, enabled);
}

void PersistenceService::setPreviewCaptures(bool enabled)
{
    writeBool(SettingsKeys::previewCaptures, enabled);
}

void PersistenceService::setIncludeCursor(bool enabled)
{
    writeBool(SettingsKeys::includeCursor, enabled);
}

void PersistenceService::setBlockUnpaired(bool enabled)
{
    writeBool(SettingsKeys::blockUnpaired, enabled);
}

void PersistenceService::setHideUnpaired(bool enabled)
{
    writeBool(SettingsKeys::hideUnpaired, enabled);
}

void PersistenceService::setHideDeviceTypes(qint64 bits)
{
    writeInt(SettingsKeys::hideDeviceTypes, bits);
}

void PersistenceService::writeOptionalInt(const QString &key, std::optional<qint64> value)
{
    if (value)
        writeInt(key, *value);
    else
        remove(key);
}

StoredSecurityContext PersistenceService::getSecurityContext() const
{
    const std::optional<QString> key = readString(SettingsKeys::key);
    const std::optional<QString> cert = readString(SettingsKeys::cert);
    const std::optional<QString> fingerprint = readString(SettingsKeys::fingerprint);
    if (!key || !cert || !fingerprint)
        throw SettingsStoreError("The settings store holds no complete security context");
    return StoredSecurityContext{*key, *cert, *fingerprint};
}

template <typename R> QList<R> PersistenceService::readRecordList(const QString &key) const
{
    QList<R> records;
    const QStringList texts = readStringList(key).value_or(QStringList());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        try {
            records.append(fromJsonText<R>(texts.at(i).toUtf8()));
        } catch (const MappingError &error) {
            // One damaged entry must not take the rest of the list with it.
            initLogger().warning(QStringLiteral("Skipped entry %1 of the stored list \"%2\"").arg(i).arg(key),
                                 error.text());
        }
    }
    return records;
}

template <typename R> void PersistenceService::writeRecordList(const QString &key, const QList<R> &records)
{
    QStringList texts;
    texts.reserve(records.size());
    for (const R &record : records)
        texts.append(QString::fromUtf8(toJsonText(record)));
    m_store->writeStringList(key, texts);
}

QList<FavoriteDevice> PersistenceService::getFavorites() const
{
    return readRecordList<FavoriteDevice>(SettingsKeys::devices);
}

void PersistenceService::setFavorites(const QList<FavoriteDevice> &devices)
{
    writeRecordList(SettingsKeys::devices, devices);
}

QList<GalleryItem> PersistenceService::getGalleryItems() const
{
    return readRecordList<GalleryItem>(SettingsKeys::galleryItems);
}

void PersistenceService::setGalleryItems(const QList<GalleryItem> &items)
{
    writeRecordList(SettingsKeys::galleryItems, items);
}

WindowGeometry PersistenceService::loadWindowGeometry() const
{
    WindowGeometry geometry;
    const auto width = readDouble(SettingsKeys::windowWidth);
    const auto height = readDouble(SettingsKeys::windowHeight);
    if (width && height)
        geometry.size = QSizeF(*width, *height);
    const auto x = readDouble(SettingsKeys::windowPosX);
    const auto y = readDouble(SettingsKeys::windowPosY);
    if (x && y)
        geometry.position = QPointF(*x, *y);
    return geometry;
}

bool PersistenceService::isWelcomeCompleted() const
{
    return readBool(SettingsKeys::welcomeCompleted).value_or(false);
}

void PersistenceService::setWelcomeCompleted()
{
    writeBool(SettingsKeys::welcomeCompleted, true);
}

bool PersistenceService::hasWelcomeCompletedKey() const
{
    return m_store->contains(SettingsKeys::welcomeCompleted);
}
