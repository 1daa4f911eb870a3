// The language dialog: a choice switches the texts at once, stores the tag, rebuilds
// the tray menu and closes the dialog, and the names change in place; the export copies
// the stored language's file.
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "core/texts/locale_settings.h"
#include "core/texts/text_lookup.h"
#include "i18n/bundled_language_units.h"
#include "support/row_signals.h"
#include "support/view_model_fixture.h"
#include "ui/pages/settings/language_dialog_model.h"
#include "ui/pages/welcome/welcome_page_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

Q_DECLARE_METATYPE(std::optional<AppLocale>)

namespace {

QString roleAt(const LanguageListModel &model, int row, LanguageListModel::Role role)
{
    return model.index(row).data(role).toString();
}

} // namespace

class TestLanguageDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<ViewModelFixture> f;
    int m_trayBuilds = 0;

    QString textOf(const char *section, const char *key) const
    {
        return f->texts.value(QLatin1String(section)).value<QObject *>()->property(key).toString();
    }
    std::unique_ptr<LanguageDialogModel> dialog()
    {
        return std::make_unique<LanguageDialogModel>(f->container->notifier(settingsProvider), f->services,
                                                     [this] { ++m_trayBuilds; });
    }

private Q_SLOTS:
    void initTestCase() { BundledLanguageUnits::install(); }

    void init()
    {
        m_trayBuilds = 0;
        QCoro::waitFor(setAppLocale(AppLocale::en));
        f = std::make_unique<ViewModelFixture>();
        f->open({}, LanguageOperations{
                        .setLocaleFromTag = [](QString tag) { return setLocaleFromTag(std::move(tag)); },
                        .setAppLocale = [](AppLocale locale) { return setAppLocale(locale); },
                        .useDeviceLocale = [] { return useDeviceLocale(); },
                    });
    }

    void choiceAppliesAtOnce()
    {
        auto model = dialog();
        QCoro::waitFor(model->loadNames());
        const LanguageListModel &options = *model->options();
        QCOMPARE(options.rowCount(), 23);
        QCOMPARE(roleAt(options, 0, LanguageListModel::NameRole), QStringLiteral("System"));
        QCOMPARE(roleAt(options, 4, LanguageListModel::NameRole), QStringLiteral("Deutsch"));
        QCOMPARE(roleAt(options, 22, LanguageListModel::TagRole), QStringLiteral("zh-Hant"));
        QCOMPARE(model->selectedIndex(), 0);

        // Opened as a dialog showing this model, so that the choice has its route to close.
        f->navigator.show(NavigatorRoute::Kind::Dialog, QUrl("qrc:/x.qml"),
                          {{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.get())}});
        QCoro::waitFor(model->chooseLanguage(AppLocale::de));
        QCOMPARE(f->stored().value("locale").toString(), QStringLiteral("de"));
        QCOMPARE(textOf("settings", "settingsTab"), QStringLiteral("Einstellungen"));
        QCOMPARE(m_trayBuilds, 1);
        QCOMPARE(f->navigator.depth(), 0);
        QCOMPARE(model->selectedIndex(), 4);
        QCOMPARE(model->suggestedFileName(), QStringLiteral("Glintpane (de).json"));

        QCoro::waitFor(model->chooseLanguage(std::nullopt));
        QVERIFY(!f->stored().contains("locale"));
        QCOMPARE(model->selectedIndex(), 0);
    }

    // The welcome pages' chooser has no system entry: a choice stays chosen.
    void welcomeChooserStoresTheLanguage()
    {
        WelcomePageModel welcome(nullptr);
        welcome.attach(f->container->notifier(settingsProvider), [this] { ++m_trayBuilds; });
        QCOMPARE(welcome.currentLanguage(), 0);
        const LanguageListModel &rows = *welcome.languages();
        QCOMPARE(rows.rowCount(), 22);
        QCOMPARE(roleAt(rows, 20, LanguageListModel::CodeRole), QStringLiteral("ZH"));
        QCOMPARE(roleAt(rows, 21, LanguageListModel::CodeRole), QStringLiteral("ZH"));
        QCOMPARE(roleAt(rows, 3, LanguageListModel::CodeRole), QStringLiteral("DE"));

        QCoro::waitFor(welcome.chooseWelcomeLanguage(3));
        QCOMPARE(f->stored().value("locale").toString(), QStringLiteral("de"));
        QCOMPARE(textOf("welcome", "next"), QStringLiteral("Weiter"));
        QCOMPARE(m_trayBuilds, 1);
        QCOMPARE(welcome.currentLanguage(), 3);
        QCOMPARE(roleAt(rows, 3, LanguageListModel::NameRole), QStringLiteral("Deutsch"));
    }

    // A new language renames the system option in its row; the rows themselves stay.
    void namesChangeInPlace()
    {
        auto model = dialog();
        WelcomePageModel welcome(nullptr);
        LanguageListModel &options = *model->options();
        LanguageListModel &languages = *welcome.languages();
        QAbstractItemModelTester optionsTester(&options,
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester languagesTester(&languages,
                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals optionRows(&options);
        RowSignals languageRows(&languages);

        QCoro::waitFor(model->loadNames());
        QCOMPARE(roleAt(options, 9, LanguageListModel::NameRole),
                 roleAt(languages, 8, LanguageListModel::NameRole));
        QVERIFY(!roleAt(languages, 8, LanguageListModel::NameRole).isEmpty());
        QVERIFY(roleAt(languages, 8, LanguageListModel::NameRole) !=
                roleAt(languages, 8, LanguageListModel::TagRole));
        optionRows.clear();
        languageRows.clear();

        QCoro::waitFor(setAppLocale(AppLocale::pl));
        QCOMPARE(roleAt(options, 0, LanguageListModel::NameRole),
                 LocaleSettings::instance().text(QStringLiteral("settings.languageOptions.system")));
        QVERIFY(roleAt(options, 0, LanguageListModel::NameRole) != QStringLiteral("System"));
        // Only the system option's name: every language is named in itself.
        QCOMPARE(optionRows.changed.count(), 1);
        QCOMPARE(optionRows.changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(optionRows.changedRoles(), (QList<QList<int>>{{LanguageListModel::NameRole}}));
        QCOMPARE(languageRows.changed.count(), 0);
        for (RowSignals *rows : {&optionRows, &languageRows}) {
            QCOMPARE(rows->inserted.count() + rows->removed.count() + rows->moved.count(), 0);
            QCOMPARE(rows->reset.count() + rows->layout.count(), 0);
        }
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
            QCoro::waitFor(f->container->notifier(settingsProvider).setLocale(locale));
        auto model = dialog();
        QVERIFY(model->suggestedFileName().endsWith(" (" + tag + ").json"));
        const QString target = f->dir.filePath(QStringLiteral("out.json"));
        model->exportTo(QUrl::fromLocalFile(target));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile asset(QStringLiteral(":/assets/i18n/%1.json").arg(tag));
        QVERIFY(asset.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), asset.readAll());

        // A write that fails says why.
        model->exportTo(QUrl::fromLocalFile(f->dir.filePath(QStringLiteral("missing/folder/out.json"))));
        QVERIFY(f->snackBars.isShown());
        QVERIFY(f->snackBars.isError());
    }
};

QTEST_MAIN(TestLanguageDialog)
#include "tst_language_dialog.moc"
