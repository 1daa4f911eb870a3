#include "core/persistence/persistence_service.h"

#include "core/json/record_json.h"
#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/default_alias.h"
#include "core/persistence/settings_keys.h"
#include "core/persistence/settings_migration.h"
#include "core/persistence/settings_store_error.h"
#include "core/records/mapping_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Glintpane {

namespace {

const QString kStoreFileName = QStringLiteral("settings.json");

const Logger &initLogger()
{
    static const Logger &logger = Loggers::init();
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
        if (!QFile::rename(path, aside)) {
            // Writing a new store over it would lose the only copy of the saved devices.
            initLogger().warning(
                QStringLiteral("The settings store could not be read and cannot be kept aside; it is left "
                               "as it is and the settings are held in memory until Glintpane closes"),
                QString::fromUtf8(error.what()));
            recovery = StoreRecovery{StoreRecovery::Kind::unreadableStoreLeftInPlace, path};
            return SettingsStore::heldInMemory(path);
        }
        initLogger().warning(
            QStringLiteral("The settings store could not be read; it was kept as %1 and a new one "
                           "was started")
                .arg(aside),
            QString::fromUtf8(error.what()));
        recovery = StoreRecovery{StoreRecovery::Kind::unreadableStore, aside};
        return std::make_unique<SettingsStore>(path);
    }
}

bool holdsIdentity(const SettingsStore &store)
{
    return store.readString(SettingsKeys::fingerprint) && store.readString(SettingsKeys::key) &&
           store.readString(SettingsKeys::cert);
}

void writeIdentity(SettingsStore &store, const StoredSecurityContext &context)
{
    store.writeString(SettingsKeys::key, context.privateKey);
    store.writeString(SettingsKeys::cert, context.certificate);
    store.writeString(SettingsKeys::fingerprint, context.certificateHash);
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
    // All three are made anew together, even when only one is missing. Without a
    // generator the unusable parts go, and the identity is made once the window is up.
    if (!generate) {
        for (const QString &key : {SettingsKeys::key, SettingsKeys::cert, SettingsKeys::fingerprint})
            store.remove(key);
        return;
    }
    writeIdentity(store, generate());
}

} // namespace

QCoro::Task<std::shared_ptr<PersistenceService>>
PersistenceService::initialize(LanguageOperations language, SecurityContextGenerator generateSecurityContext,
                               QString dataFolder, SecurityContextCheck checkSecurityContext)
{
    dataFolder = dataFolderPath(dataFolder);
    if (dataFolder.isEmpty())
        throw SettingsStoreError("The settings store cannot be opened: no application-data folder");

    std::optional<StoreRecovery> recovery;
    std::unique_ptr<SettingsStore> store = openStore(storeFilePath(dataFolder), recovery);

    if (const std::optional<QString> tag = store->readString(settingOf(&SettingsState::locale).key))
        co_await language.setLocaleFromTag(*tag);
    else
        co_await language.useDeviceLocale();

    // A folder that cannot be written does not stop the start; the user is told later.
    // The first start's values are saved together: one file replacement before the window.
    store->setKeepUnsavedChanges(true);
    bool portMigrated = false;
    store->saveOnceAfter([&] {
        portMigrated = migrateSettingsStore(*store);
        ensureIdentity(*store, generateSecurityContext, checkSecurityContext, recovery);
        if (!store->readString(settingOf(&SettingsState::deviceName).key))
            store->writeString(settingOf(&SettingsState::deviceName).key, defaultAlias());
    });
    store->setKeepUnsavedChanges(false);

    const QString galleryDirectory = QDir::toNativeSeparators(dataFolder + QStringLiteral("/Gallery"));
    auto service = std::make_shared<PersistenceService>(std::move(store), galleryDirectory, portMigrated);
    service->setRecovery(std::move(recovery));
    co_return service;
}

QString PersistenceService::dataFolderPath(const QString &dataFolder)
{
    return dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                : dataFolder;
}

QString PersistenceService::storeFilePath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(kStoreFileName);
}

PersistenceService::PersistenceService(std::unique_ptr<SettingsStore> store, QString galleryDirectory,
                                       bool portMigrated)
    : m_store(std::move(store)), m_galleryDirectory(std::move(galleryDirectory)), m_portMigrated(portMigrated)
{
}

SettingsState PersistenceService::readSettings() const
{
    SettingsState state;
    std::apply([&](const auto &...setting) { ((state.*setting.field = get(setting)), ...); },
               SettingsTable::all);
    return state;
}

bool PersistenceService::hasSecurityContext() const
{
    return holdsIdentity(*m_store);
}

void PersistenceService::setSecurityContext(const StoredSecurityContext &context)
{
    // Made during start-up: a folder that cannot be written keeps it in memory, so the
    // server still starts, and the next change tries the save again.
    m_store->setKeepUnsavedChanges(true);
    m_store->saveOnceAfter([&] { writeIdentity(*m_store, context); });
    m_store->setKeepUnsavedChanges(false);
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
    QStringList undecodable;
    const QStringList texts = readStringList(key).value_or(QStringList());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        try {
            records.append(fromJsonText<R>(texts.at(i).toUtf8()));
        } catch (const MappingError &error) {
            // One damaged entry must not take the rest of the list with it; it is kept as
            // it is for the next write of the list.
            undecodable.append(texts.at(i));
            initLogger().warning(QStringLiteral("Skipped entry %1 of the stored list \"%2\"").arg(i).arg(key),
                                 error.text());
        }
    }
    m_undecodable.insert(key, undecodable);
    return records;
}

template <typename R> void PersistenceService::writeRecordList(const QString &key, const QList<R> &records)
{
    // Encoding every record costs most of a write of a long list (a Gallery of 20,000
    // items), and a change touches one or a few: the text of a record that is the same as
    // at the last write is taken from then.
    using Encoded = QHash<QString, std::pair<R, QString>>;
    const Encoded *before = std::any_cast<Encoded>(&m_encoded[key]);
    Encoded now;
    now.reserve(records.size());
    QStringList texts;
    texts.reserve(records.size());
    for (const R &record : records) {
        QString text;
        if (before) {
            const auto known = before->constFind(record.id);
            if (known != before->constEnd() && known->first == record)
                text = known->second;
        }
        if (text.isNull())
            text = QString::fromUtf8(toJsonText(record));
        texts.append(text);
        now.insert(record.id, {record, text});
    }
    m_encoded[key] = std::move(now);
    // The entries this version cannot read (damaged, or from a newer one) stay, after the
    // others.
    if (!m_undecodable.contains(key))
        readRecordList<R>(key);
    texts.append(m_undecodable.value(key));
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

void PersistenceService::resetAppData()
{
    // A store that never reaches its file cannot be emptied: the items there would
    // outlive their files.
    if (m_store->isHeldInMemory())
        throw SettingsStoreError((QDir::toNativeSeparators(m_store->filePath()) +
                                  QStringLiteral(": the settings store cannot be written"))
                                     .toStdString());
    const QString gallery = QDir::fromNativeSeparators(m_galleryDirectory);
    QString aside;
    if (!gallery.isEmpty() && QFileInfo::exists(gallery)) {
        aside = gallery + QStringLiteral(".removed-") +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QDir().rename(gallery, aside))
            throw SettingsStoreError(
                (QDir::toNativeSeparators(gallery) + QStringLiteral(": cannot be moved away")).toStdString());
    }
    try {
        m_store->clearUntilRestart();
    } catch (const SettingsStoreError &) {
        if (!aside.isEmpty())
            QDir().rename(aside, gallery);
        throw;
    }
    if (!aside.isEmpty() && !QDir(aside).removeRecursively())
        initLogger().warning(QStringLiteral("The removed Gallery folder could not be deleted whole: ") +
                             QDir::toNativeSeparators(aside));
    m_undecodable.clear();
}

const ValueSlot<std::shared_ptr<PersistenceService>> persistenceProvider{
    "persistenceProvider",
    ValueSlot<std::shared_ptr<PersistenceService>>::requireOverride("persistenceProvider not initialized")};

} // namespace Glintpane
