#include "core/json/record_json.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_keys.h"
#include "core/persistence/settings_store_error.h"
#include "core/persistence/settings_table.h"
#include "support/await_task.h"
#include "support/fake_language_operations.h"
#include "support/log_recorder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

// What a store that has been started once already holds, so that a case only shows
// what the migration itself changes.
QJsonObject identity()
{
    return QJsonObject{{"key", "K"}, {"cert", "C"}, {"fingerprint", "F"}, {"alias", "Desk"}};
}

QJsonObject merged(QJsonObject base, const QJsonObject &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestPersistenceService : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeLanguageOperations m_language;
    int m_generated = 0;
    std::optional<LogRecorder> m_log;

    QString folder() const { return m_dir.filePath(QStringLiteral("data")); }
    QString storePath() const { return folder() + QStringLiteral("/settings.json"); }

    void writeStore(const QByteArray &bytes)
    {
        QDir().mkpath(folder());
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QJsonObject storedObject() const
    {
        QFile file(storePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    std::shared_ptr<PersistenceService> start(PersistenceService::SecurityContextCheck check = {})
    {
        return awaitTask(PersistenceService::initialize(
            m_language.operations(),
            [this] {
                ++m_generated;
                const QString n = QString::number(m_generated);
                return StoredSecurityContext{"KEY" + n, "CERT" + n,
                                             QString(40, QLatin1Char('a' + m_generated))};
            },
            folder(), std::move(check)));
    }

private Q_SLOTS:
    void init()
    {
        QDir(folder()).removeRecursively();
        m_language.calls.clear();
        m_generated = 0;
        m_log.emplace();
    }

    void cleanup() { m_log.reset(); }

    void firstStartFillsANewStore()
    {
        const auto service = start();
        const QString hostName = QSysInfo::machineHostName();
        const QJsonObject expected{
            {"version", 3},
            {"primary_color", 4290292270LL},
            {"welcome_completed", false},
            {"key", "KEY1"},
            {"cert", "CERT1"},
            {"fingerprint", QString(40, QLatin1Char('b'))},
            {"alias", hostName.isEmpty() ? QStringLiteral("My Device") : hostName},
        };
        QCOMPARE(storedObject(), expected);
        QCOMPARE(m_generated, 1);
        QCOMPARE(m_language.calls, QStringList{"device"});
        QCOMPARE(service->getPort(), 41283);
        QVERIFY(!service->portMigrated());
        QVERIFY(!service->isWelcomeCompleted());
        QCOMPARE(service->galleryDirectory(), QDir::toNativeSeparators(folder() + "/Gallery"));
        const StoredSecurityContext context = service->getSecurityContext();
        QCOMPARE(context.privateKey, QStringLiteral("KEY1"));
        QCOMPARE(context.certificateHash, QString(40, QLatin1Char('b')));
    }

    // What the reset removes stays removed: later writes of the running application
    // reach memory only, and the next start is a first start.
    void resetStaysAcrossARestart()
    {
        auto service = start();
        service->setFavorites({FavoriteDevice{
            .id = "1", .fingerprint = "f", .ip = "10.0.0.2", .port = 41283, .alias = "Laptop"}});
        const QString gallery = service->galleryDirectory();
        QVERIFY(QDir().mkpath(gallery + "/sub"));
        QFile image(gallery + "/sub/a.png");
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();

        service->resetAppData();
        QVERIFY(!QDir(gallery).exists());
        QCOMPARE(QDir(folder()).entryList({"Gallery*"}, QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(storedObject(), QJsonObject());

        service->set(&SettingsState::port, 50000);
        service->writeDouble("window_width", 900);
        service->setFavorites({});
        QCOMPARE(service->getPort(), 50000);
        QCOMPARE(storedObject(), QJsonObject());

        service.reset();
        const auto restarted = start();
        QCOMPARE(m_generated, 2);
        QCOMPARE(restarted->getPort(), 41283);
        QVERIFY(restarted->getFavorites().isEmpty());
        QVERIFY(!restarted->isWelcomeCompleted());
        // The new start writes to the file again.
        restarted->set(&SettingsState::port, 41290);
        QCOMPARE(storedObject().value("port"), QJsonValue(41290));
    }

    // A store that cannot be emptied keeps its Gallery: no item is left without its file.
    void failedResetKeepsItemsAndFiles()
    {
        auto service = start();
        service->setGalleryItems(
            {GalleryItem{.id = "1", .fileName = "a.png", .timestamp = QDateTime::currentDateTimeUtc()}});
        const QString gallery = QDir::fromNativeSeparators(service->galleryDirectory());
        QVERIFY(QDir().mkpath(gallery));
        QFile image(gallery + "/a.png");
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();
        // The new file cannot take the place of a folder.
        const QString storeFile = PersistenceService::storeFilePath(folder());
        QVERIFY(QFile::remove(storeFile));
        QVERIFY(QDir().mkpath(storeFile));

        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, service->resetAppData());
        QVERIFY(QFile::exists(gallery + "/a.png"));
        QCOMPARE(QDir(folder()).entryList({"Gallery*"}, QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList("Gallery"));
        QCOMPARE(service->getGalleryItems().size(), 1);
    }

    void migration_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("portMigrated");

        const QByteArray window =
            R"("window_pos_x": 10, "window_pos_y": 20, "window_width": 800, "window_height": 600)";
        QTest::newRow("v2 on the former default port")
            << R"({"version": 2, "port": 49283, )" + window + "}"
            << QByteArray(R"({"port": 41283, "version": 3, "welcome_completed": true})") << QStringList{}
            << true;
        QTest::newRow("v2 without a port")
            << QByteArray(R"({"version": 2})")
            << QByteArray(R"({"port": 41283, "version": 3, "welcome_completed": true})") << QStringList{}
            << true;
        QTest::newRow("v2 keeps a declined welcome")
            << QByteArray(R"({"version": 2, "port": 50000, "welcome_completed": false})")
            << QByteArray(R"({"version": 3})") << QStringList{} << false;
        QTest::newRow("v1 on its own port")
            << R"({"version": 1, "port": 50000, "primary_color": 4278190335, "welcome_completed": true, )" +
                   window + "}"
            << QByteArray(R"({"primary_color": 4290292270, "welcome_completed": false, "version": 3})")
            << QStringList{"window_pos_x", "window_pos_y", "window_width", "window_height"} << false;
        QTest::newRow("v0 on the former default port")
            << QByteArray(R"({"version": 0, "port": 49283})")
            << QByteArray(
                   R"({"primary_color": 4290292270, "welcome_completed": false, "port": 41283, "version": 3})")
            << QStringList{} << true;
        QTest::newRow("v3 is left alone")
            << QByteArray(R"({"version": 3, "port": 49283, "welcome_completed": false})") << QByteArray("{}")
            << QStringList{} << false;
        QTest::newRow("v3 gains only the welcome flag")
            << QByteArray(R"({"version": 3, "port": 49283})") << QByteArray(R"({"welcome_completed": true})")
            << QStringList{} << false;
        QTest::newRow("a newer version is not lowered")
            << QByteArray(R"({"version": 7, "port": 49283})") << QByteArray(R"({"welcome_completed": true})")
            << QStringList{} << false;
        QTest::newRow("never versioned keeps its port")
            << QByteArray(R"({"port": 49283, "welcome_completed": true})")
            << QByteArray(R"({"primary_color": 4290292270, "welcome_completed": false, "version": 3})")
            << QStringList{} << false;
    }

    void migration()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, changes);
        QFETCH(QStringList, removed);
        QFETCH(bool, portMigrated);

        const QJsonObject initial = merged(identity(), parse(before));
        writeStore(QJsonDocument(initial).toJson());
        const auto service = start();

        QJsonObject expected = merged(initial, parse(changes));
        for (const QString &key : removed)
            expected.remove(key);
        QCOMPARE(storedObject(), expected);
        QCOMPARE(service->portMigrated(), portMigrated);
        QCOMPARE(m_generated, 0);
    }

    void missingIdentityPartRenewsAllThree()
    {
        writeStore(
            R"({"version": 3, "welcome_completed": true, "alias": "Desk", "key": "OLD", "cert": "OLD"})");
        const auto service = start();
        QCOMPARE(m_generated, 1);
        const QJsonObject stored = storedObject();
        QCOMPARE(stored.value("key").toString(), QStringLiteral("KEY1"));
        QCOMPARE(stored.value("cert").toString(), QStringLiteral("CERT1"));
        QCOMPARE(stored.value("fingerprint").toString(), QString(40, QLatin1Char('b')));
        QCOMPARE(stored.value("alias").toString(), QStringLiteral("Desk"));
    }

    // A stored identity that cannot serve: the store is copied aside, the identity made
    // anew, everything else kept, and start-up tells what it set right.
    void unusableIdentityIsKeptAsideAndRenewed_data()
    {
        QTest::addColumn<QByteArray>("cert");
        QTest::addColumn<bool>("checkFails");
        QTest::newRow("certificate of another JSON type") << QByteArray("42") << false;
        QTest::newRow("certificate that does not check out") << QByteArray("\"C\"") << true;
    }

    void unusableIdentityIsKeptAsideAndRenewed()
    {
        QFETCH(QByteArray, cert);
        QFETCH(bool, checkFails);
        const QByteArray before = R"({"version": 3, "welcome_completed": true, "alias": "Desk", "key": "K", )"
                                  R"("fingerprint": "F", "devices": ["{}"], "cert": )" +
                                  cert + "}";
        writeStore(before);
        const auto service = start([checkFails](const StoredSecurityContext &) -> std::optional<QString> {
            return checkFails ? std::optional(QStringLiteral("no certificate")) : std::nullopt;
        });

        QCOMPARE(m_generated, 1);
        QCOMPARE(service->getSecurityContext().certificate, QStringLiteral("CERT1"));
        QCOMPARE(storedObject().value("devices").toArray().size(), 1);
        QVERIFY(service->recovery());
        QCOMPARE(service->recovery()->kind, StoreRecovery::Kind::unusableIdentity);
        QFile kept(service->recovery()->keptFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        QCOMPARE(m_log->lines(QStringLiteral("Init")).size(), 1);
    }

    void savedLanguageIsAppliedBeforeTheMigration()
    {
        writeStore(R"({"locale": "zh-Hant"})");
        m_language.beforeEach = [this] { QVERIFY(!storedObject().contains("version")); };
        start();
        m_language.beforeEach = nullptr;
        QCOMPARE(m_language.calls, QStringList{"fromTag: zh-Hant"});
    }

    void unreadableStoreIsKeptAsideAndANewOneStarted()
    {
        const QByteArray damaged("{\"devices\": [\"{\\\"id\\\"");
        writeStore(damaged);
        const auto service = start();

        const QStringList aside = QDir(folder()).entryList({"settings.json.corrupt-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(QDir(folder()).filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QCOMPARE(m_log->lines(QStringLiteral("Init")).size(), 1);
        QVERIFY(m_log->lines(QStringLiteral("Init")).first().contains(aside.first()));
        QCOMPARE(storedObject().value("version").toInt(), 3);
        QCOMPARE(m_generated, 1);
        QVERIFY(service->recovery());
        QCOMPARE(service->recovery()->kind, StoreRecovery::Kind::unreadableStore);
        QCOMPARE(service->recovery()->keptFile, QDir(folder()).filePath(aside.first()));
    }

    void damagedListEntriesAreSkippedAndKept()
    {
        const FavoriteDevice first{"id1", "fp1", "10.0.0.2", 41283, "Desk", DeviceType::windows};
        const FavoriteDevice second{"id2", "fp2", "10.0.0.3", 41283, "Laptop", DeviceType::linux};
        const QString valid1 = QString::fromUtf8(toJsonText(first));
        const QString valid2 = QString::fromUtf8(toJsonText(second));
        const QJsonObject store =
            merged(identity(),
                   QJsonObject{
                       {"version", 3},
                       {"welcome_completed", true},
                       {"devices", QJsonArray{valid1, "not json", R"({"id": "only an id"})", "[1]", valid2}},
                       {"gallery_items",
                        QJsonArray{R"({"id": "x", "fileName": "a.png", "timestamp": "yesterday"})"}},
                   });
        writeStore(QJsonDocument(store).toJson());
        const auto service = start();
        QCOMPARE(service->getFavorites(), (QList<FavoriteDevice>{first, second}));
        QCOMPARE(m_log->lines(QStringLiteral("Init")).size(), 3);
        QVERIFY(service->getGalleryItems().isEmpty());
        QCOMPARE(m_log->lines(QStringLiteral("Init")).size(), 4);

        // A change of either list writes the entries it could not read back as they were.
        const GalleryItem item{"g1", "b.png", QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7), Qt::UTC)};
        service->setFavorites({second});
        service->setGalleryItems({item});
        QCOMPARE(storedObject().value("devices").toArray(),
                 (QJsonArray{valid2, "not json", R"({"id": "only an id"})", "[1]"}));
        QCOMPARE(storedObject().value("gallery_items").toArray(),
                 (QJsonArray{QString::fromUtf8(toJsonText(item)),
                             R"({"id": "x", "fileName": "a.png", "timestamp": "yesterday"})"}));
        // Also in a service that writes before it ever read.
        const auto reopened = start();
        reopened->setFavorites({});
        QCOMPARE(storedObject().value("devices").toArray(),
                 (QJsonArray{"not json", R"({"id": "only an id"})", "[1]"}));
        QCOMPARE(reopened->getFavorites(), QList<FavoriteDevice>());
    }

    void storedListsKeepTheirOrderAndEveryField()
    {
        const auto service = start();
        const QList<FavoriteDevice> devices{
            {"b", "fp-b", "10.0.0.9", 5000, "B", DeviceType::mac, "MacBook", "pair-b", false, true, 1,
             "Mine"},
            {"a", "fp-a", "10.0.0.8", 41283, "A", DeviceType::unknown},
        };
        const QList<GalleryItem> items{
            {"g2", "Screenshot_2.png", QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7), Qt::UTC), "fp-b", "B",
             QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC), 2},
            {"g1", "Sub\\Screenshot_1.png", QDateTime(QDate(2026, 2, 28), QTime(8, 0), Qt::UTC)},
        };
        service->setFavorites(devices);
        service->setGalleryItems(items);
        const auto reopened = start();
        QCOMPARE(reopened->getFavorites(), devices);
        QCOMPARE(reopened->getGalleryItems(), items);
        const QJsonObject stored =
            QJsonDocument::fromJson(storedObject().value("devices").toArray().at(1).toString().toUtf8())
                .object();
        QCOMPARE(stored.size(), 12);
        QVERIFY(stored.value("editedAlias").isNull());

        // Later writes store every record as it is then: one changed under the same id, one
        // back as it was two writes before, one new.
        const GalleryItem edited{
            "g2", "Screenshot_2.png", items.at(0).timestamp, std::nullopt, "B", std::nullopt, 3};
        const GalleryItem added{"g3", "Screenshot_3.png", QDateTime(QDate(2026, 3, 3), QTime(7, 0), Qt::UTC)};
        const QList<QList<GalleryItem>> writes{{edited, items.at(1)}, {added, items.at(0), items.at(1)}};
        for (const QList<GalleryItem> &written : writes) {
            reopened->setGalleryItems(written);
            QCOMPARE(start()->getGalleryItems(), written);
        }
        QList<FavoriteDevice> renamed = devices;
        renamed[1].alias = QStringLiteral("A2");
        reopened->setFavorites(renamed);
        QCOMPARE(start()->getFavorites(), renamed);
    }

    void gettersConvertAndFallBack_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("defaults")
            << QByteArray("{}")
            << "My Device|41283|true|true|224.0.0.192|-|true|-|system|-|-|0|0|true|true|false|"
               "true|true|false|false|0";
        QTest::newRow("stored values")
            << QByteArray(R"({"alias": "Desk", "port": 5000, "multicast_scan": false, "mdns_scan": false,
                "multicast_group": "", "multicast_port": 5001, "full_net_scan": false, "scan_ip_range": "10.0.0.1-20",
                "theme_mode": "dark", "primary_color": 4290292270, "locale": "zh-Hant", "capture_mode": 1,
                "gallery_zoom": 1, "autostart": false, "close_to_tray": false, "save_remote_captures": true,
                "preview_captures": false, "include_cursor": false, "block_unpaired": true, "hide_unpaired": true,
                "hide_device_types": 24})")
            << "Desk|5000|false|false||5001|false|10.0.0.1-20|dark|4290292270|zhHant|1|1|false|false|true|"
               "false|false|true|true|24";
        QTest::newRow("unknown names and values of other kinds")
            << QByteArray(R"({"alias": 7, "port": "5000", "theme_mode": "Dark", "locale": "xx",
                "primary_color": "red", "autostart": "no"})")
            << "My "
               "Device|41283|true|true|224.0.0.192|-|true|-|system|-|-|0|0|true|true|false|true|true|false|"
               "false|0";
    }

    void gettersConvertAndFallBack()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        QDir().mkpath(folder());
        PersistenceService service(
            [&] {
                writeStore(stored);
                return std::make_unique<SettingsStore>(storePath());
            }(),
            {}, false);
        auto text = [](const auto &value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                return value ? "true" : "false";
            else if constexpr (std::is_same_v<T, QString>)
                return value;
            else
                return QString::number(value);
        };
        auto optional = [&](const auto &value) -> QString {
            return value ? text(*value) : QStringLiteral("-");
        };
        const QStringList got{
            service.getAlias(),
            text(service.getPort()),
            text(service.getMulticastScan()),
            text(service.getMdnsScan()),
            service.getMulticastGroup(),
            optional(service.getMulticastPort()),
            text(service.getFullNetScan()),
            optional(service.getScanIpRange()),
            enumName(service.getThemeMode()),
            optional(service.getPrimaryColor()),
            service.getLocale() ? appLocaleName(*service.getLocale()) : QStringLiteral("-"),
            text(service.getCaptureMode()),
            text(service.getGalleryZoom()),
            text(service.getAutostart()),
            text(service.getCloseToTray()),
            text(service.getSaveRemoteCaptures()),
            text(service.getPreviewCaptures()),
            text(service.getIncludeCursor()),
            text(service.getBlockUnpaired()),
            text(service.getHideUnpaired()),
            text(service.getHideDeviceTypes()),
        };
        QCOMPARE(got.join('|'), expected);
    }

    // A store written by an earlier build reads as the same settings, and writing each
    // setting back leaves the file as it was.
    void storeOfTheCurrentLayoutKeepsItsFormat()
    {
        QFile fixture(QStringLiteral(GLINTPANE_TEST_FIXTURES_DIR "/settings-store-v3.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray before = fixture.readAll();
        writeStore(before);
        const auto service = start();
        QCOMPARE(m_generated, 0);
        const SettingsState expected{
            .deviceName = "Studio PC",
            .port = 53000,
            .multicastScan = false,
            .mdnsScan = false,
            .multicastGroup = "224.0.0.200",
            .multicastPort = 53001,
            .fullNetScan = false,
            .scanIpRange = "192.168.1.10-20",
            .themeMode = ThemeMode::dark,
            .primaryColor = 0xFF3366CCu,
            .locale = AppLocale::zhHans,
            .captureMode = 1,
            .galleryZoom = 2,
            .autostart = false,
            .closeToTray = false,
            .saveRemoteCaptures = true,
            .previewCaptures = false,
            .includeCursor = false,
            .blockUnpaired = true,
            .hideUnpaired = true,
            .hideDeviceTypes = 5,
        };
        const SettingsState read = service->readSettings();
        QCOMPARE(read.toString(), expected.toString());
        QVERIFY(read == expected);
        std::apply([&](const auto &...setting) { (service->set(setting, read.*setting.field), ...); },
                   SettingsTable::all);
        QCOMPARE(storedObject(), parse(before));
    }

    void windowGeometryNeedsBothKeysOfAPart_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("hasSize");
        QTest::addColumn<bool>("hasPosition");
        QTest::newRow("none") << QByteArray("{}") << false << false;
        QTest::newRow("width only") << QByteArray(R"({"window_width": 800, "window_pos_x": 3})") << false
                                    << false;
        QTest::newRow("all four")
            << QByteArray(
                   R"({"window_width": 800.5, "window_height": 600, "window_pos_x": -3, "window_pos_y": 4})")
            << true << true;
    }

    void windowGeometryNeedsBothKeysOfAPart()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, hasSize);
        QFETCH(bool, hasPosition);
        writeStore(stored);
        PersistenceService service(std::make_unique<SettingsStore>(storePath()), {}, false);
        const WindowGeometry geometry = service.loadWindowGeometry();
        QCOMPARE(geometry.size.has_value(), hasSize);
        QCOMPARE(geometry.position.has_value(), hasPosition);
        if (hasSize) {
            QCOMPARE(*geometry.size, QSizeF(800.5, 600));
            QCOMPARE(*geometry.position, QPointF(-3, 4));
        }
    }

    void clearedStoreStartsLikeANewOne()
    {
        auto service = start();
        service->setWelcomeCompleted();
        QVERIFY(service->hasWelcomeCompletedKey());
        service->clear();
        QVERIFY(!service->hasWelcomeCompletedKey());
        QCOMPARE(storedObject(), QJsonObject());
        service = start();
        QCOMPARE(m_generated, 2);
        QCOMPARE(storedObject().value("fingerprint").toString(), QString(40, QLatin1Char('c')));
        QCOMPARE(storedObject().value("version").toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestPersistenceService)
#include "tst_persistence_service.moc"
