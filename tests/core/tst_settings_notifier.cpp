#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_store_error.h"
#include "core/settings/settings_notifier.h"
#include "support/await_task.h"
#include "support/fake_language_operations.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

using Setter = std::function<QCoro::Task<void>(SettingsNotifier &)>;
using StateCheck = std::function<bool(const SettingsState &)>;
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(StateCheck)

class TestSettingsNotifier : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeLanguageOperations m_language;
    std::shared_ptr<PersistenceService> m_service;
    std::unique_ptr<Container> m_container;

    QString storePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

    QJsonObject storedObject() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    void openStore(const QByteArray &content)
    {
        QFile::remove(storePath());
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        m_service = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                         QString(), false);
        m_container = std::make_unique<Container>(QList<Override>{
            persistenceProvider.overrideWith(m_service),
            languageOperationsProvider.overrideWith(m_language.operations()),
        });
    }

    SettingsNotifier &notifier() { return m_container->notifier(settingsProvider); }

private Q_SLOTS:
    void init()
    {
        m_language.calls.clear();
        openStore(R"({"multicast_port": 5001, "scan_ip_range": "10.0.0.1-9", "primary_color": 4278190335,
                      "locale": "de", "multicast_group": "224.0.0.1"})");
    }

    void firstStateComesFromTheStore()
    {
        const SettingsState state = m_container->read(settingsProvider);
        QCOMPARE(state.deviceName, QStringLiteral("My Device"));
        QCOMPARE(state.port, 41283);
        QCOMPARE(state.multicastPort, std::optional<qint64>(5001));
        QCOMPARE(state.primaryColor, std::optional<quint32>(0xFF0000FF));
        QCOMPARE(state.locale, std::optional(AppLocale::de));
        QCOMPARE(state.multicastGroup, QStringLiteral("224.0.0.1"));
        QVERIFY(state.autostart);
    }

    void eachSetterWritesItsKeyThenTheState_data()
    {
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored"); // undefined: the key is removed
        QTest::addColumn<StateCheck>("check");

        auto row = [](const char *name, Setter setter, const char *key, QJsonValue stored, StateCheck check) {
            QTest::newRow(name) << setter << QString::fromLatin1(key) << stored << check;
        };
        row(
            "alias", [](SettingsNotifier &n) { return n.setAlias("Desk"); }, "alias", "Desk",
            [](const SettingsState &s) { return s.deviceName == "Desk"; });
        row(
            "port", [](SettingsNotifier &n) { return n.setPort(5000); }, "port", 5000,
            [](const SettingsState &s) { return s.port == 5000; });
        row(
            "multicast scan", [](SettingsNotifier &n) { return n.setMulticastScan(false); }, "multicast_scan",
            false, [](const SettingsState &s) { return !s.multicastScan; });
        row(
            "mdns scan", [](SettingsNotifier &n) { return n.setMdnsScan(false); }, "mdns_scan", false,
            [](const SettingsState &s) { return !s.mdnsScan; });
        row(
            "empty multicast group", [](SettingsNotifier &n) { return n.setMulticastGroup(""); },
            "multicast_group", "", [](const SettingsState &s) { return s.multicastGroup.isEmpty(); });
        row(
            "multicast port", [](SettingsNotifier &n) { return n.setMulticastPort(6000); }, "multicast_port",
            6000, [](const SettingsState &s) { return s.multicastPort == 6000; });
        row(
            "no multicast port", [](SettingsNotifier &n) { return n.setMulticastPort(std::nullopt); },
            "multicast_port", QJsonValue::Undefined, [](const SettingsState &s) { return !s.multicastPort; });
        row(
            "full net scan", [](SettingsNotifier &n) { return n.setFullNetScan(false); }, "full_net_scan",
            false, [](const SettingsState &s) { return !s.fullNetScan; });
        row(
            "scan range", [](SettingsNotifier &n) { return n.setScanIpRange("192.168.1.0/24"); },
            "scan_ip_range", "192.168.1.0/24",
            [](const SettingsState &s) { return s.scanIpRange == "192.168.1.0/24"; });
        row(
            "no scan range", [](SettingsNotifier &n) { return n.setScanIpRange(std::nullopt); },
            "scan_ip_range", QJsonValue::Undefined, [](const SettingsState &s) { return !s.scanIpRange; });
        row(
            "theme", [](SettingsNotifier &n) { return n.setThemeMode(ThemeMode::light); }, "theme_mode",
            "light", [](const SettingsState &s) { return s.themeMode == ThemeMode::light; });
        row(
            "colour", [](SettingsNotifier &n) { return n.setPrimaryColor(0xFFB8AA2E); }, "primary_color",
            4290292270LL, [](const SettingsState &s) { return s.primaryColor == 0xFFB8AA2Eu; });
        row(
            "system colours", [](SettingsNotifier &n) { return n.setPrimaryColor(std::nullopt); },
            "primary_color", QJsonValue::Undefined, [](const SettingsState &s) { return !s.primaryColor; });
        row(
            "capture mode", [](SettingsNotifier &n) { return n.setCaptureMode(1); }, "capture_mode", 1,
            [](const SettingsState &s) { return s.captureMode == 1; });
        row(
            "gallery zoom", [](SettingsNotifier &n) { return n.setGalleryZoom(1); }, "gallery_zoom", 1,
            [](const SettingsState &s) { return s.galleryZoom == 1; });
        row(
            "autostart", [](SettingsNotifier &n) { return n.setAutostart(false); }, "autostart", false,
            [](const SettingsState &s) { return !s.autostart; });
        row(
            "close to tray", [](SettingsNotifier &n) { return n.setCloseToTray(false); }, "close_to_tray",
            false, [](const SettingsState &s) { return !s.closeToTray; });
        row(
            "save remote captures", [](SettingsNotifier &n) { return n.setSaveRemoteCaptures(true); },
            "save_remote_captures", true, [](const SettingsState &s) { return s.saveRemoteCaptures; });
        row(
            "preview captures", [](SettingsNotifier &n) { return n.setPreviewCaptures(false); },
            "preview_captures", false, [](const SettingsState &s) { return !s.previewCaptures; });
        row(
            "include cursor", [](SettingsNotifier &n) { return n.setIncludeCursor(false); }, "include_cursor",
            false, [](const SettingsState &s) { return !s.includeCursor; });
        row(
            "block unpaired", [](SettingsNotifier &n) { return n.setBlockUnpaired(true); }, "block_unpaired",
            true, [](const SettingsState &s) { return s.blockUnpaired; });
        row(
            "hide unpaired", [](SettingsNotifier &n) { return n.setHideUnpaired(true); }, "hide_unpaired",
            true, [](const SettingsState &s) { return s.hideUnpaired; });
        row(
            "hidden types",
            [](SettingsNotifier &n) {
                return n.setHideDeviceTypes({DeviceType::windows, DeviceType::linux});
            },
            "hide_device_types", 24, [](const SettingsState &s) { return s.hideDeviceTypes == 24; });
        row(
            "hidden mac and this device",
            [](SettingsNotifier &n) {
                return n.setHideDeviceTypes({DeviceType::mac, DeviceType::thisDevice});
            },
            "hide_device_types", 68, [](const SettingsState &s) { return s.hideDeviceTypes == 68; });
        row(
            "language", [](SettingsNotifier &n) { return n.setLocale(AppLocale::zhHant); }, "locale",
            "zh-Hant", [](const SettingsState &s) { return s.locale == AppLocale::zhHant; });
        row(
            "device language", [](SettingsNotifier &n) { return n.setLocale(std::nullopt); }, "locale",
            QJsonValue::Undefined, [](const SettingsState &s) { return !s.locale; });
    }

    void eachSetterWritesItsKeyThenTheState()
    {
        QFETCH(Setter, setter);
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(StateCheck, check);

        const SettingsState before = m_container->read(settingsProvider);
        bool storeWasAhead = false;
        QObject context;
        m_container->listen(settingsProvider, &context,
                            [&] { storeWasAhead = storedObject().value(key) == stored; });

        awaitTask(setter(notifier()));
        QVERIFY2(storeWasAhead, "the state changed before the store held the new value");
        QCOMPARE(storedObject().value(key), stored);
        const SettingsState after = m_container->read(settingsProvider);
        QVERIFY(check(after));
        QVERIFY(!check(before));
        // Every other field kept its value.
        const QStringList fieldsBefore = before.toString().split(QStringLiteral(", "));
        const QStringList fieldsAfter = after.toString().split(QStringLiteral(", "));
        QCOMPARE(fieldsAfter.size(), fieldsBefore.size());
        int changed = 0;
        for (qsizetype i = 0; i < fieldsBefore.size(); ++i)
            changed += fieldsBefore.at(i) != fieldsAfter.at(i) ? 1 : 0;
        QCOMPARE(changed, 1);
    }

    void languageChangesBeforeTheKeyIsWritten()
    {
        QJsonValue storedBefore = QStringLiteral("de");
        m_language.beforeEach = [&] { QCOMPARE(storedObject().value("locale"), storedBefore); };
        awaitTask(notifier().setLocale(AppLocale::zhHant));
        storedBefore = QStringLiteral("zh-Hant");
        awaitTask(notifier().setLocale(std::nullopt));
        m_language.beforeEach = nullptr;
        QCOMPARE(m_language.calls, (QStringList{"appLocale: zh-Hant", "device"}));
    }

    void equalValueIsWrittenButNotifiesNoOne()
    {
        QSignalSpy spy(&m_container->entry(settingsProvider), &SlotEntry::changed);
        awaitTask(notifier().setPort(41283));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(storedObject().value("port").toInt(), 41283);
        awaitTask(notifier().setPort(41284));
        QCOMPARE(spy.count(), 1);
    }

    void failedWriteKeepsTheOldState()
    {
        const SettingsState before = m_container->read(settingsProvider);
        QVERIFY(QFile::remove(storePath()));
        QVERIFY(QDir().mkdir(storePath()));
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, awaitTask(notifier().setAlias("Lost")));
        QCOMPARE(m_container->read(settingsProvider), before);
        QCOMPARE(m_service->getAlias(), QStringLiteral("My Device"));
        QDir().rmdir(storePath());
    }

    void settersStartedTogetherKeepBothChanges()
    {
        QCoro::Task<void> first = notifier().setPort(5000);
        QCoro::Task<void> second = notifier().setAlias("Desk");
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        const SettingsState state = m_container->read(settingsProvider);
        QCOMPARE(state.port, 5000);
        QCOMPARE(state.deviceName, QStringLiteral("Desk"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsNotifier)
#include "tst_settings_notifier.moc"
