#include "core/persistence/settings_store.h"

#include "core/logging/logger.h"
#include "core/logging/loggers.h"
#include "core/persistence/file_writes.h"
#include "core/persistence/settings_store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <exception>
#include <utility>

namespace Glintpane {

namespace {

const Logger &logger()
{
    static const Logger &instance = Loggers::settingsStore();
    return instance;
}

std::string describe(const QString &path, const QString &problem)
{
    return (path + QStringLiteral(": ") + problem).toStdString();
}

// The store's folder holds the private key too: only its owner may enter it.
void ensureFolder(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo::exists(folder))
        return;
    if (!QDir().mkpath(folder))
        throw SettingsStoreError(describe(folder, QStringLiteral("cannot create the folder")));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool isWholeNumber(const QJsonValue &value)
{
    return value.isDouble() && value.toInteger(0) == value.toInteger(1);
}

bool isTextList(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    const QJsonArray elements = value.toArray();
    return std::all_of(elements.begin(), elements.end(), [](const QJsonValue &v) { return v.isString(); });
}

} // namespace

SettingsStore::SettingsStore(QString filePath, InMemory) : m_filePath(std::move(filePath)), m_memoryOnly(true)
{
}

std::unique_ptr<SettingsStore> SettingsStore::heldInMemory(QString filePath)
{
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(filePath), InMemory{}));
}

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath))
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsStoreError(describe(m_filePath, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw SettingsStoreError(describe(m_filePath, QStringLiteral("not valid JSON at offset %1: %2")
                                                          .arg(parseError.offset)
                                                          .arg(parseError.errorString())));
    if (!document.isObject())
        throw SettingsStoreError(describe(m_filePath, QStringLiteral("not a JSON object")));
    m_values = document.object();
}

std::optional<QJsonValue> SettingsStore::lookup(const QString &key, bool (*isKind)(const QJsonValue &),
                                                const char *wanted) const
{
    const QJsonValue value = m_values.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!isKind(value)) {
        warnWrongKind(key, wanted);
        return std::nullopt;
    }
    return value;
}

std::optional<bool> SettingsStore::readBool(const QString &key) const
{
    const auto value = lookup(
        key, [](const QJsonValue &v) { return v.isBool(); }, "a boolean");
    return value ? std::optional(value->toBool()) : std::nullopt;
}

std::optional<qint64> SettingsStore::readInt(const QString &key) const
{
    const auto value = lookup(key, isWholeNumber, "an integer");
    return value ? std::optional(value->toInteger()) : std::nullopt;
}

std::optional<double> SettingsStore::readDouble(const QString &key) const
{
    const auto value = lookup(
        key, [](const QJsonValue &v) { return v.isDouble(); }, "a number");
    return value ? std::optional(value->toDouble()) : std::nullopt;
}

std::optional<QString> SettingsStore::readString(const QString &key) const
{
    const auto value = lookup(
        key, [](const QJsonValue &v) { return v.isString(); }, "a text");
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<QStringList> SettingsStore::readStringList(const QString &key) const
{
    const auto value = lookup(key, isTextList, "a list of texts");
    if (!value)
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue element : value->toArray())
        texts.append(element.toString());
    return texts;
}

void SettingsStore::writeBool(const QString &key, bool value)
{
    put(key, value);
}

void SettingsStore::writeInt(const QString &key, qint64 value)
{
    put(key, value);
}

void SettingsStore::writeDouble(const QString &key, double value)
{
    put(key, value);
}

void SettingsStore::writeString(const QString &key, const QString &value)
{
    put(key, value);
}

void SettingsStore::writeStringList(const QString &key, const QStringList &value)
{
    put(key, QJsonArray::fromStringList(value));
}

void SettingsStore::put(const QString &key, const QJsonValue &value)
{
    QJsonObject next = m_values;
    next.insert(key, value);
    replaceAll(std::move(next));
}

void SettingsStore::remove(const QString &key)
{
    QJsonObject next = m_values;
    next.remove(key);
    replaceAll(std::move(next));
}

void SettingsStore::clear()
{
    replaceAll(QJsonObject());
}

void SettingsStore::saveOnceAfter(const std::function<void()> &changes)
{
    if (m_holdingSaves) {
        changes();
        return;
    }
    const QJsonObject before = m_values;
    std::exception_ptr failure;
    m_holdingSaves = true;
    try {
        changes();
    } catch (...) {
        failure = std::current_exception();
    }
    m_holdingSaves = false;
    if (m_values != before) {
        // Back to the saved values, so that a failed save can undo the whole run.
        QJsonObject changed = std::exchange(m_values, before);
        replaceAll(std::move(changed));
    }
    if (failure)
        std::rethrow_exception(failure);
}

void SettingsStore::clearUntilRestart()
{
    clear();
    m_memoryOnly = true;
}

void SettingsStore::replaceAll(QJsonObject values)
{
    if (m_holdingSaves) {
        m_values = std::move(values);
        return;
    }
    std::swap(m_values, values);
    try {
        save();
    } catch (const SettingsStoreError &error) {
        noteSaveFailure(QString::fromUtf8(error.what()));
        if (m_keepUnsaved)
            return;
        std::swap(m_values, values);
        throw;
    }
    m_savingFails = false;
    m_warnedKeys.clear();
}

void SettingsStore::save() const
{
    if (m_memoryOnly)
        return;
    ensureFolder(m_filePath);
    QSaveFile file(m_filePath);
    const auto fail = [this](const FileFailure &failure) {
        throw SettingsStoreError(describe(m_filePath, failure.reason), failure.outOfSpace);
    };
    // Unbuffered, so that a full disk shows at the write that meets it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(lastFileFailure(file));
    // Set on the temporary file before anything is written into it.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = QJsonDocument(m_values).toJson(QJsonDocument::Indented);
    if (const std::optional<FileFailure> failure = writeAll(file, bytes))
        fail(*failure);
    // The old file is replaced only when everything was written.
    if (!file.commit())
        fail(lastFileFailure(file));
}

void SettingsStore::noteSaveFailure(const QString &reason)
{
    logger().warning(QStringLiteral("The settings could not be saved"), reason);
    const bool first = !m_savingFails;
    m_savingFails = true;
    if (first && m_saveFailureListener)
        m_saveFailureListener(reason);
}

void SettingsStore::warnWrongKind(const QString &key, const char *wanted) const
{
    // Once per key, not on every rebuild of a page that reads it.
    if (m_warnedKeys.contains(key))
        return;
    m_warnedKeys.insert(key);
    logger().warning(QStringLiteral("Stored value of \"%1\" is not %2; it is read as absent")
                         .arg(key, QLatin1String(wanted)));
}

} // namespace Glintpane
