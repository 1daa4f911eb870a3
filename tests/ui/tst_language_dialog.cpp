// The language dialog: a choice switches the texts at once, stores the tag, rebuilds
// the tray menu and closes the dialog; the export copies the stored language's file.
#include "core/persistence/persistence_provider.h"
#include "core/settings/settings_provider.h"
#include "core/texts/locale_settings.h"
#include "core/texts/text_lookup.h"
#include "i18n/bundled_language_units.h"
#include "ui/viewmodels/app_navigator.h"
#include "ui/viewmodels/language_dialog_model.h"
#include "ui/viewmodels/screen_services.h"
#include "ui/viewmodels/snack_bar_host.h"
#include "ui/viewmodels/view_texts.h"
#include "ui/viewmodels/welcome_page_model.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<AppLocale>)

class TestLanguageDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<AppNavigator> m_navigator;
    std::unique_ptr<SnackBarHost> m_snackBars;
    std::unique_ptr<ViewTexts> m_texts;
    std::unique_ptr<ScreenServices> m_services;
    int m_trayBuilds = 0;

    QString storePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }
    QJsonObject stored() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    QString textOf(const char *section, const char *key) const
    {
        return m_texts->value(QLatin1String(section)).value<QObject *>()->property(key).toString();
    }
    std::unique_ptr<LanguageDialogModel> dialog()
    {
        return std::make_unique<LanguageDialogModel>(*m_container, *m_services, [this] { ++m_trayBuilds; });
    }

private slots:
    void initTestCase() { BundledLanguageUnits::install(); }

    void init()
    {
        QFile::remove(storePath());
        m_trayBuilds = 0;
        QCoro::waitFor(setAppLocale(AppLocale::en));
        auto service = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                            QString(), false);
        m_container = std::make_unique<Container>(QList<Override>{
            persistenceProvider.overrideWith(service),
            languageOperationsProvider.overrideWith(LanguageOperations{
                .setLocaleFromTag = [](QString tag) { return setLocaleFromTag(std::move(tag)); },
                .setAppLocale = [](AppLocale locale) { return setAppLocale(locale); },
                .useDeviceLocale = [] { return useDeviceLocale(); },
            }),
        });
        m_navigator = std::make_unique<AppNavigator>(nullptr);
        m_snackBars = std::make_unique<SnackBarHost>(nullptr);
        m_texts = std::make_unique<ViewTexts>(nullptr);
        m_services = std::make_unique<ScreenServices>(*m_navigator, *m_snackBars, *m_texts);
    }

    void choiceAppliesAtOnce()
    {
        auto model = dialog();
        QCoro::waitFor(model->loadNames());
        const QVariantList options = model->options();
        QCOMPARE(options.size(), 23);
        QCOMPARE(options[0].toMap().value("name").toString(), QStringLiteral("System"));
        QCOMPARE(options[4].toMap().value("name").toString(), QStringLiteral("Deutsch"));
        QCOMPARE(options[22].toMap().value("tag").toString(), QStringLiteral("zh-Hant"));
        QCOMPARE(model->selectedIndex(), 0);

        // Opened as a dialog, so that the choice has a route to close.
        m_navigator->show(NavigatorRoute::Kind::Dialog, QUrl("qrc:/x.qml"));
        QCoro::waitFor(model->chooseLanguage(AppLocale::de));
        QCOMPARE(stored().value("locale").toString(), QStringLiteral("de"));
        QCOMPARE(textOf("settings", "settingsTab"), QStringLiteral("Einstellungen"));
        QCOMPARE(m_trayBuilds, 1);
        QCOMPARE(m_navigator->depth(), 0);
        QCOMPARE(model->selectedIndex(), 4);
        QCOMPARE(model->suggestedFileName(), QStringLiteral("Glintpane (de).json"));

        QCoro::waitFor(model->chooseLanguage(std::nullopt));
        QVERIFY(!stored().contains("locale"));
        QCOMPARE(model->selectedIndex(), 0);
    }

    // The welcome pages' chooser has no system entry: a choice stays chosen.
    void welcomeChooserStoresTheLanguage()
    {
        WelcomePageModel welcome(nullptr);
        welcome.attach(*m_container, [this] { ++m_trayBuilds; });
        QCOMPARE(welcome.currentLanguage(), 0);
        const QVariantList rows = welcome.languages();
        QCOMPARE(rows.size(), 22);
        QCOMPARE(rows[20].toMap().value("code").toString(), QStringLiteral("ZH"));
        QCOMPARE(rows[21].toMap().value("code").toString(), QStringLiteral("ZH"));
        QCOMPARE(rows[3].toMap().value("code").toString(), QStringLiteral("DE"));

        QCoro::waitFor(welcome.chooseWelcomeLanguage(3));
        QCOMPARE(stored().value("locale").toString(), QStringLiteral("de"));
        QCOMPARE(textOf("welcome", "next"), QStringLiteral("Weiter"));
        QCOMPARE(m_trayBuilds, 1);
        QCOMPARE(welcome.currentLanguage(), 3);
        QCOMPARE(welcome.languages()[3].toMap().value("name").toString(), QStringLiteral("Deutsch"));
    }

    void exportCopiesTheStoredLanguage_data()
    {
        QTest::addColumn<std::optional<AppLocale>>("locale");
        QTest::addColumn<QString>("tag");
        QTest::newRow("none stored") << std::optional<AppLocale>() << "en";
        QTest::newRow("simplified chinese") << std::optional(AppLocale::zhHans) << "zh-Hans";
    }
    void exportCopiesTheStoredLanguage()
    {
        QFETCH(std::optional<AppLocale>, locale);
        QFETCH(QString, tag);
        if (locale)
            QCoro::waitFor(m_container->notifier(settingsProvider).setLocale(locale));
        auto model = dialog();
        QVERIFY(model->suggestedFileName().endsWith(" (" + tag + ").json"));
        const QString target = m_dir.filePath(QStringLiteral("out.json"));
        model->exportTo(QUrl::fromLocalFile(target));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile asset(QStringLiteral(":/assets/i18n/%1.json").arg(tag));
        QVERIFY(asset.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), asset.readAll());

        // A write that fails says why.
        model->exportTo(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing/folder/out.json"))));
        QVERIFY(m_snackBars->isShown());
        QVERIFY(m_snackBars->isError());
    }
};

QTEST_MAIN(TestLanguageDialog)
#include "tst_language_dialog.moc"
