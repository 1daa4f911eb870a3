// The settings pages as a person meets them: every page and dialog of the settings
// loads without a QML warning in light and dark, wide and narrow, left-to-right and
// Arabic; a switch pressed on the page reaches the store; the port dialog's OK stores
// the edited port. With GLINTPANE_VIEW_SHOTS set, a picture of each is saved.
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/startup/startup_slots.h"
#include "core/texts/locale_settings.h"
#include "net/network_state/network_state_notifier.h"
#include "support/fake_autostart_service.h"
#include "support/fake_language_operations.h"
#include "support/fake_network_address_source.h"
#include "support/main_view_window.h"
#include "ui/pages/about/license_texts.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

Q_DECLARE_METATYPE(ThemeMode)

class TestSettingsViews : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeLanguageOperations m_language;
    FakeAutostartService m_autostart;
    std::unique_ptr<Container> m_container;

    QString storePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }
    QJsonObject stored() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    std::unique_ptr<MainViewWindow> open(int width, ThemeMode mode)
    {
        QFile::remove(storePath());
        auto service = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                            m_dir.filePath("Gallery"), false);
        m_container = std::make_unique<Container>(QList<Override>{
            persistenceProvider.overrideWith(service),
            languageOperationsProvider.overrideWith(m_language.operations()),
            dynamicColorsProvider.overrideWith(std::optional<DynamicColors>()),
            deviceRawInfoProvider.overrideWith(readPlatformDeviceInfo(1)),
            networkAddressSourceProvider.overrideWith(
                std::shared_ptr<NetworkAddressSource>(std::make_shared<FakeNetworkAddressSource>())),
        });
        auto w = std::make_unique<MainViewWindow>(true);
        w->ui->settingsPage.attach(
            *m_container, SettingsPageHooks{.autostart = &m_autostart, .openUrl = [](const QUrl &) {}});
        w->ui->welcome.attach(m_container->notifier(settingsProvider), {});
        w->ui->theme.setThemeMode(mode);
        w->window->resize(width, 708);
        return w;
    }

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }

    void cleanup()
    {
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en));
        ViewWarnings::verifyNone();
    }

    void everyPageAndDialog_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("wide light") << 820 << ThemeMode::light << false;
        QTest::newRow("wide dark") << 820 << ThemeMode::dark << false;
        QTest::newRow("narrow light") << 420 << ThemeMode::light << false;
        QTest::newRow("narrow dark arabic") << 420 << ThemeMode::dark << true;
        QTest::newRow("wide light arabic") << 820 << ThemeMode::light << true;
    }
    void everyPageAndDialog()
    {
        QFETCH(int, width);
        QFETCH(ThemeMode, mode);
        QFETCH(bool, arabic);
        auto w = open(width, mode);
        if (arabic)
            QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::ar));
        QVERIFY(QTest::qWaitForWindowExposed(w->window));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());

        if (w->ui->homeShell.isNarrow())
            w->ui->homeShell.pushStandalonePage(3);
        else
            w->ui->homeShell.selectHomeTab(3);
        QTRY_VERIFY(isShown(w->item("portAndDiscoveryRow")));
        saveViewShot(*w, tag + " settings");

        const std::pair<const char *, std::function<void()>> routes[] = {
            {"networkOk", [&] { w->ui->settingsPage.openPortAndDiscovery(); }},
            {"languageCancel", [&] { w->ui->settingsPage.openLanguage(); }},
            {"colorCancel", [&] { w->ui->settingsPage.openAccentColor(); }},
            {"logTab",
             [&] {
                 // A line as a peer may shape it: shown as its text, not as markup.
                 m_container->notifier(networkLogProvider).addLog(QStringLiteral("[TCP] <b>Desk</b> & co"));
                 w->ui->settingsPage.openNetworkLog();
             }},
            {"welcomeClose", [&] { w->ui->settingsPage.showWelcomeAgain(); }},
        };
        const int depth = w->ui->navigator.depth();
        for (const auto &[control, show] : routes) {
            show();
            QTRY_VERIFY2(isShown(w->item(control)), control);
            saveViewShot(*w, tag + " " + control);
            w->ui->navigator.maybePop();
            QTRY_COMPARE(w->ui->navigator.depth(), depth);
        }
        w->ui->navigator.popToFirst();
        if (w->ui->homeShell.isNarrow())
            w->ui->homeShell.pushStandalonePage(4);
        else
            w->ui->homeShell.selectHomeTab(4);
        QTRY_VERIFY(isShown(w->item("licensesLink")));
        saveViewShot(*w, tag + " about");
        // Every opener hears of its route's end before the window goes.
        w->ui->navigator.popToFirst();
        QTest::qWait(50);
    }

    // The licences page holds each shipped library's licence text, shown when its entry
    // is opened.
    void licencesPageHoldsTheTexts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("Qt") << "qt6"
                            << "GNU LESSER GENERAL PUBLIC LICENSE";
        QTest::newRow("QCoro") << "qcoro"
                               << "Permission is hereby granted";
        QTest::newRow("OpenSSL") << "openssl"
                                 << "Apache License";
        QTest::newRow("http-parser") << "http-parser"
                                     << "Permission is hereby granted";
        QTest::newRow("Avahi") << "avahi"
                               << "GNU LESSER GENERAL PUBLIC LICENSE";
        QTest::newRow("libspng") << "libspng"
                                 << "Redistribution and use";
        QTest::newRow("zlib") << "zlib"
                              << "provided 'as-is'";
        QTest::newRow("ISA-L") << "isa-l"
                               << "Neither the name of Intel Corporation";
        QTest::newRow("X11") << "x11"
                             << "Permission is hereby granted";
    }
    void licencesPageHoldsTheTexts()
    {
        QFETCH(QString, file);
        QFETCH(QString, phrase);
        QStringList files;
        for (const QVariant &library : LicenseTexts::libraries())
            files.append(library.toMap().value(QStringLiteral("file")).toString());
        QVERIFY(files.contains(file));
        QVERIFY(LicenseTexts::text(file).contains(phrase));
        QVERIFY(LicenseTexts::text(QStringLiteral("../i18n/en")).isEmpty());
        if (file != files.first())
            return;

        auto w = open(820, ThemeMode::light);
        QVERIFY(QTest::qWaitForWindowExposed(w->window));
        w->ui->homeShell.selectHomeTab(4);
        QVERIFY(w->click(QStringLiteral("licensesLink")));
        QTRY_VERIFY(isShown(w->item(QStringLiteral("licenseEntry"))));
        QVERIFY(!isShown(w->item(QStringLiteral("licenseText"))));
        QVERIFY(w->click(QStringLiteral("licenseEntry")));
        QTRY_VERIFY(isShown(w->item(QStringLiteral("licenseText"))));
        QVERIFY(w->item(QStringLiteral("licenseText"))->property("text").toString().contains(phrase));
        saveViewShot(*w, QStringLiteral("licences"));
        w->ui->navigator.popToFirst();
        QTest::qWait(50);
    }

    // From the press on the page to the store.
    void switchPressReachesTheStore()
    {
        auto w = open(820, ThemeMode::light);
        QVERIFY(QTest::qWaitForWindowExposed(w->window));
        w->ui->homeShell.selectHomeTab(3);
        QTRY_VERIFY(isShown(w->item("blockUnpairedRowSwitch")));
        QVERIFY(w->click("blockUnpairedRowSwitch"));
        QTRY_COMPARE(stored().value("block_unpaired"), QJsonValue(true));
        QTRY_VERIFY(w->item("blockUnpairedRowSwitch")->property("checked").toBool());
        // A tap elsewhere on the row flips it back.
        QVERIFY(w->click("blockUnpairedRow"));
        QTRY_COMPARE(stored().value("block_unpaired"), QJsonValue(false));

        // The application group lies below the fold.
        QQuickItem *list = w->item("settingsList");
        list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
        QVERIFY(w->click("autostartRowSwitch"));
        QTRY_COMPARE(stored().value("autostart"), QJsonValue(false));
        QCOMPARE(m_autostart.requests, QList<bool>{false});
    }

    // The edited port, not the stored one, is what OK stores.
    void portDialogStoresTheEditedPort()
    {
        auto w = open(820, ThemeMode::light);
        QVERIFY(QTest::qWaitForWindowExposed(w->window));
        w->ui->settingsPage.openPortAndDiscovery();
        QTRY_VERIFY(isShown(w->item("portField")));
        // No firewall rules on this platform: no link.
        QVERIFY(!isShown(w->item("firewallLink")));
        w->item("portField")->setProperty("text", "41299");
        QVERIFY(w->click("networkOk"));
        QTRY_COMPARE(stored().value("port"), QJsonValue(41299));
        QTRY_COMPARE(w->ui->navigator.depth(), 0);

        // A refused port keeps the dialog open and stores nothing.
        w->ui->settingsPage.openPortAndDiscovery();
        QTRY_VERIFY(isShown(w->item("portField")));
        w->item("portField")->setProperty("text", "70000");
        QVERIFY(w->click("networkOk"));
        QTRY_VERIFY(w->ui->snackBars.isShown());
        QCOMPARE(w->ui->navigator.depth(), 1);
        QTRY_COMPARE(stored().value("port"), QJsonValue(41299));
        w->ui->navigator.maybePop();
        // The multicast service restarts 1 second after OK.
        QTest::qWait(1200);
    }
};

QTEST_MAIN(TestSettingsViews)
#include "tst_settings_views.moc"
