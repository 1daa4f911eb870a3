// The settings rows and the port and discovery dialog against the settings store,
// the firewall command lines, and the text checks of the dialog's fields.
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "support/fake_autostart_service.h"
#include "support/view_model_fixture.h"
#include "ui/desktop/firewall_rules.h"
#include "ui/pages/settings/network_settings_dialog_model.h"
#include "ui/pages/settings/network_settings_input.h"
#include "ui/pages/settings/settings_page_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

Q_DECLARE_METATYPE(std::optional<quint32>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestSettingsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewModelFixture> f;
    std::unique_ptr<SettingsPageModel> m_page;
    FakeAutostartService m_autostart;

    SettingsState reopenedSettings() const
    {
        return PersistenceService(std::make_unique<SettingsStore>(f->storePath()), QString(), false)
            .readSettings();
    }

    std::unique_ptr<NetworkSettingsDialogModel> dialog()
    {
        return std::make_unique<NetworkSettingsDialogModel>(f->container->notifier(settingsProvider),
                                                            f->services, f->texts, m_page->hooks());
    }

private Q_SLOTS:
    void init()
    {
        m_page.reset();
        f = std::make_unique<ViewModelFixture>();
        f->open({dynamicColorsProvider.overrideWith(std::optional<DynamicColors>())});
        f->persistence->set(&SettingsState::scanIpRange, QStringLiteral("10.0.0.1-9"));
        m_page = std::make_unique<SettingsPageModel>(f->services, f->texts);
        m_autostart = FakeAutostartService();
        m_page->attach(*f->container,
                       SettingsPageHooks{.autostart = &m_autostart, .openUrl = [](const QUrl &) {}});
    }

    void switchRowWritesItsKey_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("value");
        QTest::newRow("include cursor") << "includeCursor"
                                        << "include_cursor" << false;
        QTest::newRow("preview") << "previewCaptures"
                                 << "preview_captures" << false;
        QTest::newRow("save remote") << "saveRemoteCaptures"
                                     << "save_remote_captures" << true;
        QTest::newRow("hide unpaired") << "hideUnpaired"
                                       << "hide_unpaired" << true;
        QTest::newRow("block unpaired") << "blockUnpaired"
                                        << "block_unpaired" << true;
        QTest::newRow("close to tray") << "closeToTray"
                                       << "close_to_tray" << false;
    }
    void switchRowWritesItsKey()
    {
        QFETCH(QString, row);
        QFETCH(QString, key);
        QFETCH(bool, value);
        QCOMPARE(m_page->property(row.toLatin1()).toBool(), !value);
        QCoro::waitFor(m_page->writeSwitch(row, value));
        QCOMPARE(f->stored().value(key), QJsonValue(value));
        QCOMPARE(m_page->property(row.toLatin1()).toBool(), value);
        QCOMPARE(reopenedSettings(), f->container->read(settingsProvider));
        // An unknown row writes nothing.
        const QJsonObject before = f->stored();
        QCoro::waitFor(m_page->writeSwitch(QStringLiteral("nothing"), value));
        QCOMPARE(f->stored(), before);
    }

    // The setting keeps the new value also when the entry cannot be written.
    void autostartSwitch()
    {
        QCoro::waitFor(m_page->changeAutostart(false));
        QCOMPARE(f->stored().value("autostart"), QJsonValue(false));
        QCOMPARE(m_autostart.requests, QList<bool>{false});
        QVERIFY(!f->snackBars.isShown());

        m_autostart.refuse = true;
        QCoro::waitFor(m_page->changeAutostart(true));
        QCOMPARE(f->stored().value("autostart"), QJsonValue(true));
        QVERIFY(f->snackBars.isShown());
        QCOMPARE(f->snackBars.message(), QStringLiteral("Failed to edit autostart"));
    }

    void themeRowCycles()
    {
        QCOMPARE(m_page->themeChoice(), 1); // system
        const QString expected[] = {"dark", "light", "system"};
        for (const QString &mode : expected) {
            m_page->cycleTheme();
            QTRY_COMPARE(f->stored().value("theme_mode").toString(), mode);
        }
        m_page->chooseTheme(2);
        QTRY_COMPARE(f->stored().value("theme_mode").toString(), QStringLiteral("dark"));
        // The brightness follows 500 ms later; the waits end before the test does.
        QTest::qWait(600);
    }

    void accentRowNamesTheMode_data()
    {
        QTest::addColumn<std::optional<quint32>>("color");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("swatch");
        QTest::newRow("none, no system colour")
            << std::optional<quint32>() << "dynamic" << QColor(0xFFB8AA2E);
        QTest::newRow("default") << std::optional<quint32>(0xFFB8AA2E) << "defaultLabel"
                                 << QColor(0xFFB8AA2E);
        QTest::newRow("custom") << std::optional<quint32>(0xFF112233) << "custom" << QColor(0xFF112233);
    }
    void accentRowNamesTheMode()
    {
        QFETCH(std::optional<quint32>, color);
        QFETCH(QString, mode);
        QFETCH(QColor, swatch);
        QCoro::waitFor(f->container->notifier(settingsProvider).setPrimaryColor(color));
        QCOMPARE(m_page->colorModeKey(), mode);
        QCOMPARE(m_page->swatchColor(), swatch);
    }

    void noStoredLanguageShowsSystem() { QCOMPARE(m_page->languageName(), QStringLiteral("System")); }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("on"); // multicast discovery and the network scan
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("storedPort");
        QTest::addColumn<QString>("storedGroup");
        QTest::addColumn<std::optional<qint64>>("storedMulticastPort");
        QTest::addColumn<QString>("storedRange"); // empty: none

        const std::optional<qint64> none;
        // clang-format off
        QTest::newRow("empty port is the default") << " " << "224.0.0.192" << "" << true << ""
            << qint64(41283) << "224.0.0.192" << none << "";
        QTest::newRow("port 0") << "0" << "224.0.0.192" << "" << false << "" << qint64(0) << "224.0.0.192" << none << "";
        QTest::newRow("group with port") << " 41284 " << "239.1.2.3:5000" << "192.168.0.1-99" << true << ""
            << qint64(41284) << "239.1.2.3" << std::optional<qint64>(5000) << "192.168.0.1-99";
        QTest::newRow("port 70000") << "70000" << "224.0.0.192" << "" << true << "errors.invalidPort";
        QTest::newRow("port not a number") << "12a" << "224.0.0.192" << "" << true << "errors.invalidPort";
        QTest::newRow("signed port") << "+80" << "224.0.0.192" << "" << true << "errors.invalidPort";
        QTest::newRow("port checked while both are off") << "+80" << "" << "x" << false << "errors.invalidPort";
        QTest::newRow("multicast port text") << "41283" << "239.1.2.3:abc" << "" << true << "errors.invalidMulticastGroup";
        QTest::newRow("multicast port too big") << "41283" << "239.1.2.3:99999" << "" << true << "errors.invalidMulticastGroup";
        QTest::newRow("three parts") << "41283" << "a:1:2" << "" << true << "errors.invalidMulticastGroup";
        QTest::newRow("empty group") << "41283" << "" << "" << true << "errors.invalidMulticastGroup";
        QTest::newRow("not multicast") << "41283" << "192.168.0.1" << "" << true << "errors.invalidMulticastGroup";
        QTest::newRow("range backwards") << "41283" << "224.0.0.192" << "192.168.0.99-1" << true << "errors.invalidIpRange";
        // A field of a discovery that is off is not checked; the stored value stays.
        QTest::newRow("empty group while multicast is off") << "5000" << "" << "" << false << ""
            << qint64(5000) << "224.0.0.192" << none << "";
        QTest::newRow("range backwards while the scan is off") << "5000" << "239.1.2.3" << "192.168.0.99-1" << false << ""
            << qint64(5000) << "239.1.2.3" << none << "10.0.0.1-9";
        // clang-format on
    }
    // A field that does not check is refused with its message, and nothing is stored.
    void fieldChecks()
    {
        QFETCH(QString, port);
        QFETCH(QString, group);
        QFETCH(QString, range);
        QFETCH(bool, on);
        QFETCH(QString, error);
        const QJsonObject before = f->stored();
        auto model = dialog();
        const std::optional<qint64> result =
            QCoro::waitFor(model->saveNetworkSettings(port, group, range, on, true, on));
        if (!error.isEmpty()) {
            QVERIFY(!result);
            QCOMPARE(f->stored(), before);
            QCOMPARE(f->snackBars.message(), f->texts.text(error));
            QVERIFY(f->snackBars.isError());
            return;
        }
        QFETCH(qint64, storedPort);
        QFETCH(QString, storedGroup);
        QFETCH(std::optional<qint64>, storedMulticastPort);
        QFETCH(QString, storedRange);
        QCOMPARE(result, std::optional<qint64>(storedPort));
        const SettingsState settings = reopenedSettings();
        QCOMPARE(settings.port, storedPort);
        QCOMPARE(settings.multicastGroup, storedGroup);
        QCOMPARE(settings.multicastPort, storedMulticastPort);
        QCOMPARE(settings.multicastScan, on);
        QCOMPARE(settings.mdnsScan, true);
        QCOMPARE(settings.fullNetScan, on);
        // An empty range removes the stored one.
        QCOMPARE(settings.scanIpRange,
                 storedRange.isEmpty() ? std::optional<QString>() : std::optional(storedRange));
        QCOMPARE(settings, f->container->read(settingsProvider));
    }

    // Closed before OK finished: the writes after the close are not made.
    void closedDialogStoresNothing()
    {
        const QJsonObject before = f->stored();
        auto model = dialog();
        model->closed();
        QVERIFY(!QCoro::waitFor(model->saveNetworkSettings("41290", "224.0.0.192", "", true, true, true)));
        QCOMPARE(f->stored(), before);
    }

    void dialogOpensWithTheSettings()
    {
        QCoro::waitFor(f->container->notifier(settingsProvider).setMulticastPort(5000));
        auto model = dialog();
        QCOMPARE(model->portText(), QStringLiteral("41283"));
        QCOMPARE(model->multicastText(), QStringLiteral("224.0.0.192:5000"));
        QCOMPARE(model->ipRangeText(), QStringLiteral("10.0.0.1-9"));
        QVERIFY(!model->firewallAvailable());
    }

    void firewallCommandLines_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("multicast");
        QTest::addColumn<int>("tcp");
        QTest::addColumn<int>("udp");
        QTest::newRow("blanks, no multicast port") << " 41283 "
                                                   << "224.0.0.192" << 41283 << 41283;
        QTest::newRow("multicast port") << "41300"
                                        << "224.0.0.192:50000" << 41300 << 50000;
        QTest::newRow("multicast port text") << "41300"
                                             << "224.0.0.192:abc" << 41300 << 41300;
        QTest::newRow("multicast port too big") << "41300"
                                                << "224.0.0.192:70000" << 41300 << 41300;
        QTest::newRow("empty port") << ""
                                    << "224.0.0.192" << 41283 << 41283;
        QTest::newRow("port too big") << "99999"
                                      << "224.0.0.192" << 41283 << 41283;
        QTest::newRow("port 0") << "0"
                                << "224.0.0.192" << 0 << 0;
    }
    void firewallCommandLines()
    {
        QFETCH(QString, port);
        QFETCH(QString, multicast);
        QFETCH(int, tcp);
        QFETCH(int, udp);
        const QString program = QStringLiteral("C:\\Program Files\\Glintpane\\glintpane.exe");
        const QString rule =
            QStringLiteral("netsh advfirewall firewall add rule name=\"Glintpane\" program=\"%1\" "
                           "dir=IN action=ALLOW enable=YES protocol=%2 localport=%3");
        QCOMPARE(
            ::firewallCommandLines(port, multicast, program),
            (QStringList{
                "netsh advfirewall firewall delete rule name=\"Glintpane\"",
                "netsh advfirewall firewall delete rule name=\"Glintpane mDNS\"",
                rule.arg(program, "TCP").arg(tcp),
                rule.arg(program, "UDP").arg(udp),
                "netsh advfirewall firewall add rule name=\"Glintpane mDNS\" dir=IN action=ALLOW enable=YES "
                "protocol=UDP localport=5353",
                "netsh advfirewall set allprofiles firewallpolicy blockinbound,allowoutbound",
            }));
    }

    // Quotes in the program path can end neither the netsh value nor PowerShell's string.
    void elevatedCommandKeepsThePathQuoted()
    {
        const QStringList lines = ::firewallCommandLines(
            "41283", "224.0.0.192", QStringLiteral("C:\\it's\" & calc & \"\\glintpane.exe"));
        QCOMPARE(lines[2].count(QLatin1Char('"')), 4);
        QVERIFY(lines[2].contains(QStringLiteral("program=\"C:\\it's & calc & \\glintpane.exe\"")));
        const QString command = elevatedCommand({lines[0], lines[2]});
        QCOMPARE(command, QStringLiteral("Start-Process -Verb RunAs cmd.exe -Args '/c', '") + lines[0] +
                              QStringLiteral(" & ") + QString(lines[2]).replace("'", "''") +
                              QStringLiteral(" & echo. & pause'"));
        // Outside the doubled quotes, no single quote is left that would close the string.
        QString inner = command.mid(command.indexOf(QStringLiteral(", '")) + 3).chopped(1);
        QVERIFY(!inner.remove(QStringLiteral("''")).contains(QLatin1Char('\'')));
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
