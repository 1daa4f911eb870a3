#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

// A key-value store kept in one JSON file. Every value is held in memory after opening;
// each change is saved at once by writing a new file next to the old one and renaming
// it over, so a crash or a full disk leaves the previous file whole. The file is readable
// by its owner only, because it holds the private key.
//
// Values are booleans, 64-bit integers, floating-point numbers, texts and lists of texts.
// A value stored with another kind than the one asked for reads as absent (with a
// warning), so one damaged entry never stops the application.
class SettingsStore
{
public:
    // Opens the store in `filePath`; a missing file is an empty store. Throws
    // SettingsStoreError when the file exists but cannot be read as a store.
    explicit SettingsStore(QString filePath);

    // An empty store for `filePath` that never reads or writes that file: its changes live
    // in memory until the process ends. For a file that can be neither read nor moved out
    // of the way, which is then left as it is.
    static std::unique_ptr<SettingsStore> heldInMemory(QString filePath);

    const QString &filePath() const { return m_filePath; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    std::optional<bool> readBool(const QString &key) const;
    std::optional<qint64> readInt(const QString &key) const;
    std::optional<double> readDouble(const QString &key) const;
    std::optional<QString> readString(const QString &key) const;
    std::optional<QStringList> readStringList(const QString &key) const;

    // Each change is saved before it returns; when saving fails the old file stays as it
    // was, the change is undone in memory too and SettingsStoreError is thrown. Every
    // save writes the whole store, so the next change retries what failed before.
    void writeBool(const QString &key, bool value);
    void writeInt(const QString &key, qint64 value);
    void writeDouble(const QString &key, double value);
    void writeString(const QString &key, const QString &value);
    void writeStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);
    void clear();
    // Removes every key from the file and keeps the file empty until the process ends:
    // later changes live in memory only, so what the running application still holds
    // is not written back.
    void clearUntilRestart();
    bool isHeldInMemory() const { return m_memoryOnly; }

    // Runs `changes` with their saves held back, then saves the whole store once: a run of
    // writes (start-up's first values, the three parts of an identity) replaces the file
    // once instead of once per value. That one save follows the rules above; when
    // `changes` throws, what it changed so far is still saved before the error goes on.
    void saveOnceAfter(const std::function<void()> &changes);

    // While set, a change whose save fails is kept in memory (logged, and reported as
    // below) instead of being undone and thrown: start-up runs on with its new identity
    // in a folder that cannot be written.
    void setKeepUnsavedChanges(bool keep) { m_keepUnsaved = keep; }
    // Whether the last save failed.
    bool savingFails() const { return m_savingFails; }
    // Called when a save fails after the one before it succeeded (or after opening), with
    // the reason: the user is told once, not at every change.
    void setSaveFailureListener(std::function<void(const QString &reason)> listener)
    {
        m_saveFailureListener = std::move(listener);
    }

private:
    struct InMemory
    {
    };
    SettingsStore(QString filePath, InMemory);

    std::optional<QJsonValue> lookup(const QString &key, bool (*isKind)(const QJsonValue &),
                                     const char *wanted) const;
    void put(const QString &key, const QJsonValue &value);
    void replaceAll(QJsonObject values);
    void save() const;
    void noteSaveFailure(const QString &reason);
    void warnWrongKind(const QString &key, const char *wanted) const;

    QString m_filePath;
    QJsonObject m_values;
    mutable QSet<QString> m_warnedKeys;
    bool m_keepUnsaved = false;
    bool m_holdingSaves = false;
    bool m_savingFails = false;
    std::function<void(const QString &)> m_saveFailureListener;
    bool m_memoryOnly = false;
};

} // namespace Glintpane
