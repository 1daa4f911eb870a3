#include "core/persistence/settings_store.h"
#include "core/persistence/settings_store_error.h"
#include "support/log_recorder.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::optional<LogRecorder> m_log;

    QString path() const { return m_dir.filePath(QStringLiteral("app/settings.json")); }

    void writeFile(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_log.emplace();
    }

    void cleanup() { m_log.reset(); }

    void valuesSurviveReopeningWithTheirKinds()
    {
        {
            SettingsStore store(path());
            store.writeBool(QStringLiteral("b"), false);
            store.writeInt(QStringLiteral("i"), 4290292270);
            store.writeDouble(QStringLiteral("d"), 812.5);
            store.writeDouble(QStringLiteral("whole"), 800.0);
            store.writeString(QStringLiteral("s"), QStringLiteral("Büro"));
            store.writeStringList(QStringLiteral("l"), {QStringLiteral("{\"a\":1}"), QString()});
            store.writeString(QStringLiteral("gone"), QStringLiteral("x"));
            store.remove(QStringLiteral("gone"));
        }
        SettingsStore store(path());
        QCOMPARE(store.readBool(QStringLiteral("b")), std::optional(false));
        QCOMPARE(store.readInt(QStringLiteral("i")), std::optional<qint64>(4290292270));
        QCOMPARE(store.readDouble(QStringLiteral("d")), std::optional(812.5));
        QCOMPARE(store.readDouble(QStringLiteral("whole")), std::optional(800.0));
        QCOMPARE(store.readString(QStringLiteral("s")), std::optional(QStringLiteral("Büro")));
        QCOMPARE(store.readStringList(QStringLiteral("l")),
                 std::optional(QStringList{QStringLiteral("{\"a\":1}"), QString()}));
        QVERIFY(!store.contains(QStringLiteral("gone")));
        QCOMPARE(store.readString(QStringLiteral("missing")), std::nullopt);
        QVERIFY(m_log->lines(QStringLiteral("SettingsStore")).isEmpty());
    }

    void fileAndFolderAreOwnerOnly()
    {
        SettingsStore store(path());
        store.writeString(QStringLiteral("key"), QStringLiteral("secret"));
        QCOMPARE(QFileInfo(path()).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QFile::Permissions folder = QFileInfo(QFileInfo(path()).absolutePath()).permissions();
        QCOMPARE(folder & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                           QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // No temporary file is left next to the store.
        QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"settings.json"});
    }

    void valueOfAnotherKindReadsAsAbsent_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("reader");
        QTest::newRow("text as bool") << QByteArray("\"true\"") << "bool";
        QTest::newRow("fraction as int") << QByteArray("2.5") << "int";
        QTest::newRow("bool as int") << QByteArray("true") << "int";
        QTest::newRow("number as text") << QByteArray("41283") << "string";
        QTest::newRow("text as double") << QByteArray("\"1.5\"") << "double";
        QTest::newRow("list with a number") << QByteArray("[\"a\", 1]") << "list";
        QTest::newRow("object as list") << QByteArray("{}") << "list";
    }

    void valueOfAnotherKindReadsAsAbsent()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, reader);
        writeFile("{\"k\": " + stored + "}");
        SettingsStore store(path());
        const QString key = QStringLiteral("k");
        bool present = true;
        for (int round = 0; round < 2; ++round) {
            if (reader == QLatin1String("bool"))
                present = store.readBool(key).has_value();
            else if (reader == QLatin1String("int"))
                present = store.readInt(key).has_value();
            else if (reader == QLatin1String("double"))
                present = store.readDouble(key).has_value();
            else if (reader == QLatin1String("string"))
                present = store.readString(key).has_value();
            else
                present = store.readStringList(key).has_value();
            QVERIFY(!present);
        }
        QCOMPARE(m_log->lines(QStringLiteral("SettingsStore")).size(), 1);
        QVERIFY(m_log->lines(QStringLiteral("SettingsStore")).first().contains(QLatin1String("\"k\"")));
    }

    void unreadableFileIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << QByteArray("{\"alias\": \"My");
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3);
    }

    void unreadableFileIsAnError()
    {
        QFETCH(QByteArray, content);
        writeFile(content);
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, SettingsStore{path()});
    }

    void failedSaveLeavesMemoryAsItWas()
    {
        SettingsStore store(path());
        store.writeInt(QStringLiteral("port"), 41283);
        // A folder where the file should be makes every later save fail.
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkdir(path()));
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, store.writeInt(QStringLiteral("port"), 50000));
        QCOMPARE(store.readInt(QStringLiteral("port")), std::optional<qint64>(41283));
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, store.clear());
        QVERIFY(store.contains(QStringLiteral("port")));
    }

    // A full disk at the moment of the save: the old file stays byte for byte, the
    // failure is logged, reported once, and the next change after space came back saves
    // everything.
    void fullDiskKeepsTheOldFile()
    {
        SmallDisk disk;
        GLINTPANE_MOUNT_SMALL_DISK(disk);
        const QString storePath = disk.path() + QStringLiteral("/settings.json");
        SettingsStore store(storePath);
        QStringList reported;
        store.setSaveFailureListener([&reported](const QString &reason) { reported << reason; });
        store.writeStringList(QStringLiteral("devices"), {QStringLiteral("{\"id\":\"a\"}")});
        const QByteArray before = readFile(storePath);
        QVERIFY(!before.isEmpty());

        disk.fill();
        const QStringList bigger(50, QString(100, u'd'));
        try {
            store.writeStringList(QStringLiteral("devices"), bigger);
            QFAIL("the save on a full disk succeeded");
        } catch (const SettingsStoreError &error) {
            QVERIFY(error.outOfSpace());
        }
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, store.writeInt(QStringLiteral("port"), 1));
        QCOMPARE(readFile(storePath), before);
        QCOMPARE(store.readStringList(QStringLiteral("devices")),
                 std::optional(QStringList{"{\"id\":\"a\"}"}));
        QCOMPARE(reported.size(), 1);
        QVERIFY(store.savingFails());
        QCOMPARE(m_log->lines(QStringLiteral("SettingsStore")).size(), 2);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{".filler", "settings.json"}));

        disk.freeUp();
        store.writeStringList(QStringLiteral("devices"), bigger);
        QVERIFY(!store.savingFails());
        QCOMPARE(SettingsStore(storePath).readStringList(QStringLiteral("devices")), std::optional(bigger));
    }

    // A run of writes replaces the file once, at its end; a failure of that save undoes
    // the whole run, and an error inside the run still saves what it changed.
    void runOfWritesSavesOnce()
    {
        SettingsStore store(path());
        store.writeInt(QStringLiteral("port"), 41283);
        const QByteArray before = readFile(path());
        store.saveOnceAfter([&] {
            store.writeString(QStringLiteral("alias"), QStringLiteral("Desk"));
            store.writeInt(QStringLiteral("port"), 50000);
            store.remove(QStringLiteral("missing"));
            QCOMPARE(readFile(path()), before);
        });
        SettingsStore reopened(path());
        QCOMPARE(reopened.readString(QStringLiteral("alias")), std::optional(QStringLiteral("Desk")));
        QCOMPARE(reopened.readInt(QStringLiteral("port")), std::optional<qint64>(50000));

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.saveOnceAfter([&] {
            store.writeBool(QStringLiteral("welcome"), true);
            throw std::runtime_error("generator failed");
        }));
        QCOMPARE(SettingsStore(path()).readBool(QStringLiteral("welcome")), std::optional(true));

        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkdir(path()));
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, store.saveOnceAfter([&] {
            store.writeInt(QStringLiteral("port"), 1);
            store.writeString(QStringLiteral("alias"), QStringLiteral("Other"));
        }));
        QCOMPARE(store.readInt(QStringLiteral("port")), std::optional<qint64>(50000));
        QCOMPARE(store.readString(QStringLiteral("alias")), std::optional(QStringLiteral("Desk")));
    }

    // While start-up keeps unsaved changes, a failed save keeps the value in memory.
    void keptUnsavedChangeStaysInMemory()
    {
        SettingsStore store(path());
        store.writeInt(QStringLiteral("port"), 41283);
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkdir(path()));
        store.setKeepUnsavedChanges(true);
        store.writeString(QStringLiteral("fingerprint"), QStringLiteral("f"));
        QCOMPARE(store.readString(QStringLiteral("fingerprint")), std::optional(QStringLiteral("f")));
        QVERIFY(store.savingFails());
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
