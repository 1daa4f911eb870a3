#include "core/texts/locale_settings.h"
#include "core/texts/translation_error.h"

#include "support/fake_language_units.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

using namespace Glintpane;

namespace {

const QByteArray kGerman = R"({"languageName": "Deutsch", "gallery": {"trash": "Papierkorb"}})";
const QByteArray kArabic = R"({"gallery": {"daysLeft": {"zero": "z {n}", "one": "o {n}", "two": "t {n}",
                              "few": "f {n}", "many": "m {n}", "other": "x {n}"}}})";

// A rule that shows the few form whatever the count, so a test can tell it is in use.
QString fewRule(qint64, const PluralForms &forms)
{
    return forms.form(PluralCategory::few).value_or("none");
}

} // namespace

class TestLocaleSettings : public QObject
{
    Q_OBJECT

private:
    // A fresh LocaleSettings with fake units; the settings own them.
    std::unique_ptr<LocaleSettings> makeSettings(FakeLanguageUnits *&units)
    {
        auto settings = std::make_unique<LocaleSettings>();
        auto owned = std::make_unique<FakeLanguageUnits>();
        units = owned.get();
        units->setUnit(AppLocale::de, kGerman);
        units->setUnit(AppLocale::ar, kArabic);
        units->setUnit(AppLocale::fr, "{}");
        settings->setLanguageUnits(std::move(owned));
        return settings;
    }

private Q_SLOTS:
    void startsInEnglish()
    {
        LocaleSettings settings;
        QCOMPARE(settings.currentAppLocale(), AppLocale::en);
        QCOMPARE(settings.currentTranslations().text("gallery.trash"), "Trash");
        QCOMPARE(settings.builtTables().keys(), QList<AppLocale>{AppLocale::en});
        QVERIFY(!settings.followsDeviceLanguages());
    }

    void chosenLanguageShowsItsTextsOverEnglish()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QSignalSpy changed(settings.get(), &LocaleSettings::currentTranslationsChanged);

        QCoro::waitFor(settings->setAppLocale(AppLocale::de));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings->currentAppLocale(), AppLocale::de);
        QCOMPARE(settings->property("languageTag").toString(), "de");
        QCOMPARE(settings->text("gallery.trash"), "Papierkorb");
        QCOMPARE(settings->text("gallery.restore"), "Restore");
        QCOMPARE(settings->plural("gallery.daysLeft", 1), "1 day left until permanently deleted");

        QCoro::waitFor(settings->setAppLocale(AppLocale::de));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(units->fetchCount(AppLocale::de), 1);
    }

    void languageWithoutTextsShowsEnglish()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QCoro::waitFor(settings->setLocaleFromTag("fr-CA"));
        QCOMPARE(settings->currentAppLocale(), AppLocale::fr);
        QVERIFY(settings->builtTables().contains(AppLocale::fr));
        QCOMPARE(settings->text("errors.isOffline", {{"name", "X"}}), "X is offline");
        QCOMPARE(settings->list("deviceTypes").value(6), "This Device");
    }

    // The language is chosen while its table is still loading (the welcome page
    // started loading every language): English shows until the table is in, and
    // then the views must hear of it to show the language.
    void languageChosenWhileLoadingShowsOnceLoaded()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        units->hold(AppLocale::de);
        auto loading = settings->loadLanguageTable(AppLocale::de);
        QVERIFY(settings->tablesInLoading().contains(AppLocale::de));

        QSignalSpy changed(settings.get(), &LocaleSettings::currentTranslationsChanged);
        auto choosing = settings->setAppLocale(AppLocale::de);
        QVERIFY(choosing.isReady());
        QCOMPARE(settings->currentAppLocale(), AppLocale::de);
        QCOMPARE(settings->text("gallery.trash"), "Trash");
        QCOMPARE(changed.count(), 1);

        units->release(AppLocale::de);
        QCoro::waitFor(std::move(loading));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(settings->text("gallery.trash"), "Papierkorb");
        QVERIFY(settings->tablesInLoading().empty());
        QCOMPARE(units->fetchCount(AppLocale::de), 1);
    }

    void tableOfAnotherLanguageArrivingChangesNothingShown()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QSignalSpy changed(settings.get(), &LocaleSettings::currentTranslationsChanged);
        QCoro::waitFor(settings->loadLanguageTable(AppLocale::de));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(settings->currentAppLocale(), AppLocale::en);
    }

    void pluralRuleRebuildsTheTable()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QCoro::waitFor(settings->setAppLocale(AppLocale::ar));
        const Translations before = settings->currentTranslations();
        QCOMPARE(before.plural("gallery.daysLeft", 0), "z 0");

        QSignalSpy changed(settings.get(), &LocaleSettings::currentTranslationsChanged);
        QCoro::waitFor(settings->setPluralResolver(AppLocale::ar, fewRule));
        QCOMPARE(changed.count(), 1);
        QVERIFY(settings->currentTranslations().meta().pluralRule);
        QCOMPARE(settings->plural("gallery.daysLeft", 0), "f 0");
        QCOMPARE(settings->text("gallery.trash"), "Trash");
        // A table held from before stays whole.
        QCOMPARE(before.plural("gallery.daysLeft", 0), "z 0");
        QCOMPARE(units->fetchCount(AppLocale::ar), 1);
    }

    void pluralRuleSetWhileLoadingIsKept()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        units->hold(AppLocale::ar);
        auto loading = settings->loadLanguageTable(AppLocale::ar);
        auto ruling = settings->setPluralResolver(AppLocale::ar, fewRule);
        units->release(AppLocale::ar);
        QCoro::waitFor(std::move(ruling));
        QCoro::waitFor(std::move(loading));
        QVERIFY(settings->builtTables().value(AppLocale::ar, Translations::english()).meta().pluralRule);
        QCOMPARE(units->fetchCount(AppLocale::ar), 1);
    }

    void failedLoadShowsEnglishAndCanBeRetried()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QCoro::waitFor(settings->setAppLocale(AppLocale::ja));
        QCOMPARE(settings->currentAppLocale(), AppLocale::ja);
        QCOMPARE(settings->text("gallery.trash"), "Trash");
        QVERIFY(!settings->builtTables().contains(AppLocale::ja));
        QVERIFY(settings->tablesInLoading().empty());

        units->setUnit(AppLocale::ja, R"({"gallery": {"trash": "ゴミ箱"}})");
        QSignalSpy changed(settings.get(), &LocaleSettings::currentTranslationsChanged);
        QCoro::waitFor(settings->loadLanguageTable(AppLocale::ja));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings->text("gallery.trash"), "ゴミ箱");
    }

    void malformedUnitShowsEnglish()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        units->setUnit(AppLocale::it, R"({"gallery": {"trash": 3}})");
        QCoro::waitFor(settings->setAppLocale(AppLocale::it));
        QCOMPARE(settings->text("gallery.trash"), "Trash");
    }

    void synchronousBuildNeedsALoadedUnit()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QCOMPARE(settings->buildTranslations(AppLocale::en).meta().appLocale, AppLocale::en);
        QVERIFY_THROWS_EXCEPTION(TranslationError, settings->buildTranslations(AppLocale::de));
        QCoro::waitFor(settings->loadLanguageTable(AppLocale::de));
        QCOMPARE(settings->buildTranslations(AppLocale::de).text("gallery.trash"), "Papierkorb");
    }

    void loadAllBuildsEveryLanguage()
    {
        LocaleSettings settings;
        auto units = std::make_unique<FakeLanguageUnits>();
        for (AppLocale locale : appLocaleValues())
            units->setUnit(locale, "{}");
        settings.setLanguageUnits(std::move(units));
        QCoro::waitFor(settings.loadAllLanguageTables());
        QCOMPARE(settings.builtTables().keys(), appLocaleValues());
    }

    void followsTheDeviceOnlyUntilALanguageIsChosen()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QStringList device{"xx", "de-DE"};
        settings->setDeviceLanguagesSource([&device] { return device; });

        QCoro::waitFor(settings->useDeviceLocale());
        QCOMPARE(settings->currentAppLocale(), AppLocale::de);
        QVERIFY(settings->followsDeviceLanguages());

        device = {"fr-CA"};
        QCoro::waitFor(settings->deviceLanguagesChanged());
        QCOMPARE(settings->currentAppLocale(), AppLocale::fr);

        QCoro::waitFor(settings->setAppLocale(AppLocale::ar));
        QVERIFY(!settings->followsDeviceLanguages());
        device = {"de"};
        QCoro::waitFor(settings->deviceLanguagesChanged());
        QCOMPARE(settings->currentAppLocale(), AppLocale::ar);
    }

    // The system's word that its languages changed reaches the choice that follows them.
    void followsASystemLanguageChange()
    {
        FakeLanguageUnits *units;
        auto settings = makeSettings(units);
        QStringList device{"de"};
        settings->setDeviceLanguagesSource([&device] { return device; });
        QCoro::waitFor(settings->loadLanguageTable(AppLocale::fr));
        QCoro::waitFor(settings->useDeviceLocale());
        settings->watchDeviceLanguages(QCoreApplication::instance());

        device = {"fr"};
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        QCOMPARE(settings->currentAppLocale(), AppLocale::fr);
    }
};

QTEST_GUILESS_MAIN(TestLocaleSettings)
#include "tst_locale_settings.moc"
