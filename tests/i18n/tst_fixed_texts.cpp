#include "fixed_text_rows.h"

#include "core/texts/locale_settings.h"
#include "core/texts/plural_rule.h"
#include "i18n/bundled_language_units.h"

#include <QFile>
#include <QTest>

#include <QCoroTask>

using namespace Glintpane;

Q_DECLARE_METATYPE(AppLocale)

namespace {

// Values with characters that a careless substitution would quote, escape or read
// as a placeholder.
const QVariantMap kSampleValues{
    {"name", "Zoë's PC {x}"}, {"code", 500}, {"platform", "iOS"},
    {"port", 41283},          {"n", 3},      {"version", "2.4.1"},
};

// A template with the sample values in place, as the lookup must give it.
QString withSampleValues(QString text)
{
    for (auto it = kSampleValues.begin(); it != kSampleValues.end(); ++it)
        text.replace('{' + it.key() + '}', it.value().toString());
    return text;
}

// Picks one named form, so that every form of a plural text can be read through
// the lookup; a form the text lacks reads as kNoForm.
const QString kNoForm = QStringLiteral("<no such form>");
PluralRule formPicker(PluralCategory category)
{
    return [category](qint64, const PluralForms &forms) { return forms.form(category).value_or(kNoForm); };
}

// The table built as the lookup builds it, with the given plural rule.
QCoro::Task<std::optional<Translations>> buildTable(LocaleSettings &settings, AppLocale locale,
                                                    PluralRule rule)
{
    co_return co_await settings.buildTranslationsAsync(locale, std::move(rule));
}

QString tagOf(AppLocale locale)
{
    return languageTag(locale);
}

// The languages whose files hold every text; the rules below hold for each of their
// texts, not only for the rows given whole.
const QList<AppLocale> kCompleteLanguages{AppLocale::de, AppLocale::es, AppLocale::fr, AppLocale::it,
                                          AppLocale::nl, AppLocale::pt, AppLocale::sv};

TextTable englishTable()
{
    QFile file(QStringLiteral(":/assets/i18n/en.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the English texts are not in the program");
    return TextTable::fromJson(file.readAll());
}

// Every text an entry holds, placeholders as written: the text, each plural form
// that is defined, or the list's texts.
QStringList textsOf(const TextEntry &entry)
{
    switch (entry.kind) {
    case TextEntry::Kind::text:
        return {entry.text.format()};
    case TextEntry::Kind::plural: {
        QStringList forms;
        for (const auto &form : entry.forms)
            forms.append(form ? form->format() : QString());
        return forms;
    }
    case TextEntry::Kind::list:
        return entry.items;
    }
    return {};
}

const char *const kGroupSeparator = ",";

// Paths joined in sorted order: the name of a group of keys.
QString groupName(QStringList paths)
{
    paths.sort();
    return paths.join(kGroupSeparator);
}

} // namespace

// The texts that every language shows exactly as given, read through the lookup
// from the language files compiled into the program.
class TestFixedTexts : public QObject
{
    Q_OBJECT

private:
    LocaleSettings m_settings;

    Translations table(AppLocale locale) const
    {
        return m_settings.builtTables().value(locale, Translations::english());
    }

    // The language's own file, without the English fallback.
    const TextTable &ownTable(AppLocale locale) const
    {
        const auto loaded = m_settings.languageUnits()->loaded(locale);
        if (!loaded)
            qFatal("%s is not loaded", qPrintable(tagOf(locale)));
        return *loaded;
    }

    // The language's plain text of a key that every complete language has.
    QString ownText(AppLocale locale, const QString &path) const
    {
        const TextEntry *entry = ownTable(locale).find(path);
        return entry ? entry->text.format() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings.setLanguageUnits(std::make_unique<BundledLanguageUnits>());
        QCoro::waitFor(m_settings.loadAllLanguageTables());
        QCOMPARE(m_settings.builtTables().size(), appLocaleValues().size());
    }

    void ownNamesAndDeviceTypes_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("languageName");
        QTest::addColumn<QStringList>("deviceTypes");
        for (const auto &row : fixed_texts::kOwnNames) {
            QTest::addRow("%s", qPrintable(tagOf(row.locale)))
                << row.locale << QString::fromUtf8(row.languageName)
                << QStringList{"Android",
                               "iOS",
                               "Mac",
                               "Windows",
                               "Linux",
                               QString::fromUtf8(row.unknownDevice),
                               QString::fromUtf8(row.thisDevice)};
        }
    }

    void ownNamesAndDeviceTypes()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, languageName);
        QFETCH(QStringList, deviceTypes);
        const Translations texts = table(locale);
        QCOMPARE(texts.meta().appLocale, locale);
        QCOMPARE(texts.text("appName"), "Glintpane");
        QCOMPARE(texts.text("languageName"), languageName);
        QCOMPARE(texts.list("deviceTypes"), deviceTypes);
    }

    void pluralForms_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("expected");
        for (const auto &row : fixed_texts::kPlurals) {
            for (PluralCategory category : pluralCategoryValues()) {
                const char *form = row.forms[static_cast<int>(category)];
                QTest::addRow("%s %s %s", qPrintable(tagOf(row.locale)), row.path,
                              qPrintable(pluralCategoryName(category)))
                    << row.locale << QString::fromLatin1(row.path) << static_cast<int>(category)
                    << (form ? QString::fromUtf8(form).replace("{n}", "7") : kNoForm);
            }
        }
    }

    // Every form, including those that no count ever shows, and no form the
    // language lacks.
    void pluralForms()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, path);
        QFETCH(int, category);
        QFETCH(QString, expected);
        const auto texts =
            QCoro::waitFor(buildTable(m_settings, locale, formPicker(static_cast<PluralCategory>(category))));
        QVERIFY(texts);
        QCOMPARE(texts->plural(path, 7), expected);
    }

    void parameterisedTexts_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        for (const auto &row : fixed_texts::kParameterised) {
            QTest::addRow("%s %s", qPrintable(tagOf(row.locale)), row.path)
                << row.locale << QString::fromLatin1(row.path)
                << withSampleValues(QString::fromUtf8(row.text));
        }
    }

    void parameterisedTexts()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(table(locale).text(path, kSampleValues), expected);
    }

    void plainTexts_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        for (const auto &row : fixed_texts::kPlainTexts) {
            QTest::addRow("%s %s", qPrintable(tagOf(row.locale)), row.path)
                << row.locale << QString::fromLatin1(row.path) << QString::fromUtf8(row.text);
        }
    }

    void plainTexts()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(table(locale).text(path), expected);
    }

    void shownTexts_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("n"); // -1: a text, not a count
        QTest::addColumn<QString>("expected");

        const auto add = [](AppLocale locale, const char *path, qint64 n, const char *expected) {
            QTest::addRow("%s %s %lld", qPrintable(tagOf(locale)), path, n)
                << locale << QString::fromLatin1(path) << n << QString::fromUtf8(expected);
        };
        add(AppLocale::de, "gallery.trash", -1, "Papierkorb");
        add(AppLocale::de, "errors.pairingFailedWithError", -1,
            "Zoë's PC {x}: Pairing fehlgeschlagen mit Fehler #500");
        add(AppLocale::de, "gallery.daysLeft", 1, "Noch 1 Tag bis zur endgültigen Löschung");
        add(AppLocale::de, "gallery.daysLeft", 0, "Noch 0 Tage bis zur endgültigen Löschung");
        add(AppLocale::de, "confirm.filesSelected", 2, "2 Dateien ausgewählt");
        add(AppLocale::es, "settings.groupTitles.network", -1, "Red");
        add(AppLocale::es, "pairingPrompt.pairWith", -1, "¿Emparejar con Zoë's PC {x}?");
        add(AppLocale::es, "messages.imagesAdded", 1, "1 imagen agregada a la Galería");
        add(AppLocale::es, "messages.imagesAdded", 0, "0 imágenes agregadas a la Galería");
        add(AppLocale::es, "gallery.daysLeft", 30, "Quedan 30 días para la eliminación permanente");
        add(AppLocale::fr, "capture.needHelp", -1, "Besoin d'aide ?");
        add(AppLocale::fr, "deviceDetails.unavailableOn", -1, "* indisponible sur iOS");
        add(AppLocale::fr, "confirm.filesSelected", 1, "1 fichier sélectionné");
        add(AppLocale::fr, "confirm.filesSelected", 0, "0 fichiers sélectionnés");
        add(AppLocale::fr, "confirm.filesSelected", 1000000, "1000000 fichiers sélectionnés");
        add(AppLocale::it, "gallery.trash", -1, "Cestino");
        add(AppLocale::it, "ipLookup.portIsOptional", -1,
            "La porta è opzionale, quella predefinita è 41283.");
        add(AppLocale::it, "gallery.daysLeft", 1, "1 giorno alla cancellazione definitiva");
        add(AppLocale::it, "gallery.daysLeft", 0, "0 giorni alla cancellazione definitiva");
        add(AppLocale::it, "messages.imagesAdded", 5, "5 immagini aggiunte alla Galleria");
        add(AppLocale::nl, "tray.quit", -1, "Afsluiten");
        add(AppLocale::nl, "messages.waitingForApproval", -1, "Wachten op goedkeuring op Zoë's PC {x}");
        add(AppLocale::nl, "confirm.filesSelected", 1, "1 bestand geselecteerd");
        add(AppLocale::nl, "confirm.filesSelected", 0, "0 bestanden geselecteerd");
        add(AppLocale::nl, "gallery.daysLeft", 2, "Nog 2 dagen tot permanente verwijdering");
        add(AppLocale::pt, "gallery.trash", -1, "Lixeira");
        add(AppLocale::pt, "messages.movedToTrashCount", -1, "(3) Movidos para a Lixeira");
        add(AppLocale::pt, "gallery.daysLeft", 1, "Falta 1 dia para a exclusão permanente");
        add(AppLocale::pt, "gallery.daysLeft", 0, "Faltam 0 dias para a exclusão permanente");
        add(AppLocale::pt, "confirm.filesSelected", 12, "12 arquivos selecionados");
        add(AppLocale::sv, "common.cancel", -1, "Avbryt");
        add(AppLocale::sv, "about.versionLabel", -1, "Version: 2.4.1");
        add(AppLocale::sv, "confirm.filesSelected", 1, "1 vald fil");
        add(AppLocale::sv, "confirm.filesSelected", 0, "0 valda filer");
        add(AppLocale::sv, "messages.imagesAdded", 2, "2 bilder tillagda i Galleriet");
    }

    // What the user sees once start-up has installed its plural rule (all but German).
    void shownTexts()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, path);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        LocaleSettings settings;
        settings.setLanguageUnits(std::make_unique<BundledLanguageUnits>());
        if (locale != AppLocale::de)
            QCoro::waitFor(settings.setPluralResolver(locale, simplePluralResolver));
        QCoro::waitFor(settings.setAppLocale(locale));
        const Translations texts = settings.currentTranslations();
        QCOMPARE(texts.meta().appLocale, locale);
        QCOMPARE(n < 0 ? texts.text(path, kSampleValues) : texts.plural(path, n), expected);
    }

    void everyTextTranslated_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QStringList>("sameAsEnglish");

        const QStringList everywhere{"appName", "networkLog.ipLabel", "common.ok"};
        const QString monitor = "capture.monitorLabel", os = "networkLog.os", menu = "common.menu",
                      original = "imageEditor.original";
        const QStringList port{"settings.portLabel", "portDiscovery.portTitle"};
        const QStringList system{"settings.languageOptions.system", "settings.themeMode.themeSystem"};
        QTest::newRow("de") << AppLocale::de
                            << everywhere + port + system + QStringList{monitor,
                                                                        os,
                                                                        original,
                                                                        "about.versionLabel",
                                                                        "colorPicker.palette",
                                                                        "settings.homepage"};
        QTest::newRow("es") << AppLocale::es << everywhere + QStringList{monitor, original, "common.error"};
        QTest::newRow("fr") << AppLocale::fr
                            << everywhere + port +
                                   QStringList{os,
                                               menu,
                                               original,
                                               "colorPicker.palette",
                                               "settings.groupTitles.application",
                                               "networkLog.applicationInfo",
                                               "capture.captureTab"};
        QTest::newRow("it") << AppLocale::it << everywhere + QStringList{monitor, menu, "confirm.fileLabel"};
        QTest::newRow("nl") << AppLocale::nl
                            << everywhere +
                                   QStringList{monitor, os, menu, "settings.homepage", "errors.isOffline"};
        QTest::newRow("pt") << AppLocale::pt << everywhere + QStringList{monitor, os, menu, original};
        QTest::newRow("sv") << AppLocale::sv
                            << everywhere + port + system +
                                   QStringList{monitor, os, original, "about.versionLabel"};
    }

    // Each key has the language's own text, which differs from the English one
    // except where the two are the same word.
    void everyTextTranslated()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QStringList, sameAsEnglish);
        const TextTable english = englishTable();
        for (auto it = english.entries().begin(); it != english.entries().end(); ++it) {
            const TextEntry *own = ownTable(locale).find(it.key());
            QVERIFY2(own, qPrintable(it.key() + " is missing"));
            const bool same = textsOf(*own) == textsOf(it.value());
            QVERIFY2(same == sameAsEnglish.contains(it.key()),
                     qPrintable(it.key() + (same ? " is the English text" : " differs from English")));
        }
    }

    void sharedTexts_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QStringList>("split");  // keys of one English text that get two texts
        QTest::addColumn<QStringList>("shared"); // groups of keys of different English texts with one text

        const QString cancels = groupName({"common.undo", "common.cancel", "imageEditor.cancel"});
        const QString resets = groupName({"networkLog.reset", "imageEditor.editorReset", "gallery.restore"});
        QTest::newRow("de") << AppLocale::de << QStringList{"fileDetails.fileInfo"}
                            << QStringList{groupName({"gallery.delete", "devicesPage.deviceDelete",
                                                      "networkLog.clear"}),
                                           groupName({"networkLog.displays", "common.show"})};
        QTest::newRow("es") << AppLocale::es << QStringList{"settings.settingsTab", "gallery.empty"}
                            << QStringList{};
        QTest::newRow("fr") << AppLocale::fr << QStringList{} << QStringList{cancels};
        QTest::newRow("it") << AppLocale::it << QStringList{"networkLog.networkLogAndInfoTitle"}
                            << QStringList{resets, cancels};
        QTest::newRow("nl") << AppLocale::nl << QStringList{} << QStringList{};
        QTest::newRow("pt") << AppLocale::pt << QStringList{"fileDetails.fileInfo"} << QStringList{};
        QTest::newRow("sv") << AppLocale::sv
                            << QStringList{"gallery.delete", "networkLog.networkLogAndInfoTitle"}
                            << QStringList{resets};
    }

    // Keys that read alike in English read alike in the language, and keys that
    // differ in English differ in it, but where the language departs on purpose.
    void sharedTexts()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QStringList, split);
        QFETCH(QStringList, shared);

        QMap<QString, QStringList> byEnglish; // letter case aside
        QMap<QString, QStringList> byOwn;
        const TextTable english = englishTable();
        for (auto it = english.entries().begin(); it != english.entries().end(); ++it) {
            if (it.value().kind != TextEntry::Kind::text)
                continue;
            byEnglish[it.value().text.format().toLower()].append(it.key());
            byOwn[ownText(locale, it.key())].append(it.key());
        }
        for (const QStringList &paths : std::as_const(byEnglish)) {
            if (paths.size() < 2)
                continue;
            QSet<QString> texts;
            bool splits = false;
            for (const QString &path : paths) {
                texts.insert(ownText(locale, path));
                splits = splits || split.contains(path);
            }
            QVERIFY2((texts.size() > 1) == splits, qPrintable(paths.join(", ")));
        }
        for (auto it = byOwn.begin(); it != byOwn.end(); ++it) {
            QSet<QString> englishTexts;
            for (const QString &path : it.value())
                englishTexts.insert(english.find(path)->text.format().toLower());
            if (englishTexts.size() > 1)
                QVERIFY2(shared.contains(groupName(it.value())),
                         qPrintable(it.key() + ": " + it.value().join(", ")));
        }
    }

    void keptWords_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("kept");

        for (AppLocale locale : kCompleteLanguages) {
            const auto add = [locale](const char *path, const QString &word, bool kept = true) {
                QTest::addRow("%s %s %s", qPrintable(tagOf(locale)), path, qPrintable(word))
                    << locale << QString::fromLatin1(path) << word << kept;
            };
            const bool longRangeHint = locale == AppLocale::es || locale == AppLocale::pt;
            const bool portTranslated = longRangeHint || locale == AppLocale::nl;
            for (const char *path :
                 {"tray.showApp", "messages.portChanged", "about.aboutDescription", "capture.deviceListHint",
                  "portDiscovery.portHint", "welcome.steps.pairingStep.welcomePairBody"})
                add(path, "Glintpane");
            add("portDiscovery.scanIpRangeHint", "Glintpane", !longRangeHint);
            add("gallery.trashHint", "30");
            add("messages.portChanged", "49283");
            add("messages.portChanged", "41283");
            add("portDiscovery.portExample", "41283");
            add("portDiscovery.portExample", "#port ", !portTranslated);
            add("portDiscovery.multicastGroupExample", "224.0.0.192");
            add("portDiscovery.multicastGroupExample", "IP[:port]", !portTranslated);
            add("ipLookup.deviceAddressExample", "192.168.0.1");
            add("ipLookup.deviceAddressExample", "IP[:port]", !portTranslated);
            add("portDiscovery.ipRangeExample", "192.168.0.1-99");
            add("portDiscovery.scanIpRangeHint", "X.X.X.0-255");
            for (const char *platform : {"Android", "iOS", "Mac", "Windows"}) {
                add("about.supportedPlatforms", platform);
                add("capture.deviceListHint", platform);
            }
            add("about.appStoreHint", "App Store");
            add("about.appStoreHint", "Mac");
            add("about.appStoreHint", "iOS");
            add("welcome.appSubtitle", "PC");
            add("welcome.appSubtitle", "Mac");
            const bool hyphenated = locale == AppLocale::de || locale == AppLocale::nl;
            add("portDiscovery.mdnsScanLabel", hyphenated ? "Bonjour-/mDNS-" : "Bonjour/mDNS");
            add("portDiscovery.mdnsScanHint", "UDP");
            add("portDiscovery.multicastGroupHint", "UDP");
            add("portDiscovery.multicastGroupHint", "TCP");
            add("portDiscovery.portHint", "TCP");
        }
        const auto tagline = [](AppLocale locale, const QString &word) {
            QTest::addRow("%s tagline %s", qPrintable(tagOf(locale)), qPrintable(word))
                << locale << QStringLiteral("welcome.tagline") << word << true;
        };
        for (AppLocale locale : {AppLocale::es, AppLocale::fr, AppLocale::it, AppLocale::pt})
            tagline(locale, QStringLiteral("Wi\u2011Fi"));
        tagline(AppLocale::sv, "Wi-Fi");
        tagline(AppLocale::nl, "wifi");
        tagline(AppLocale::de, "WLAN");
        tagline(AppLocale::de, QStringLiteral("\u2013"));
    }

    // Names, numbers and notations that a translation keeps as they are.
    void keptWords()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, path);
        QFETCH(QString, word);
        QFETCH(bool, kept);
        const QString text = ownText(locale, path);
        QVERIFY2(text.contains(word) == kept, qPrintable(text));
    }

    void punctuation_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QStringList>("typographicApostrophes");
        const QString captureBody = "welcome.steps.captureStep.welcomeCaptureBody";
        const QString pairBody = "welcome.steps.pairingStep.welcomePairBody";
        for (AppLocale locale : kCompleteLanguages) {
            QStringList typographic;
            if (locale == AppLocale::fr)
                typographic = {"capture.deviceListHint",
                               "messages.portChanged",
                               "settings.homepage",
                               "welcome.appSubtitle",
                               captureBody,
                               pairBody};
            else if (locale == AppLocale::it)
                typographic = {captureBody, pairBody};
            QTest::addRow("%s", qPrintable(tagOf(locale))) << locale << typographic;
        }
    }

    // The apostrophe of each text, the space French puts before : ? and !, and the
    // opening marks of Spanish questions and exclamations.
    void punctuation()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QStringList, typographicApostrophes);
        const QChar typographic(0x2019);
        const auto &entries = ownTable(locale).entries();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            for (const QString &text : textsOf(it.value())) {
                const QByteArray where = (it.key() + ": " + text).toUtf8();
                if (typographicApostrophes.contains(it.key())) {
                    QVERIFY2(text.contains(typographic) && !text.contains('\''), where);
                } else {
                    QVERIFY2(!text.contains(typographic), where);
                }
                if (locale == AppLocale::fr) {
                    QString bare = text;
                    bare.remove(QStringLiteral("[:"));
                    for (qsizetype i = 0; i < bare.size(); ++i) {
                        if (QStringLiteral(":?!").contains(bare[i]))
                            QVERIFY2(i > 0 && bare[i - 1] == ' ', where);
                    }
                }
                if (locale == AppLocale::es) {
                    QCOMPARE(text.count(QChar(0xbf)), text.count('?'));
                    QCOMPARE(text.count(QChar(0xa1)), text.count('!'));
                }
            }
        }
    }

    void textsThatQuoteOthers_data()
    {
        QTest::addColumn<AppLocale>("locale");
        for (AppLocale locale : kCompleteLanguages)
            QTest::addRow("%s", qPrintable(tagOf(locale))) << locale;
    }

    // The server hint names the restart button, the welcome step names both capture
    // modes, and the reset warning keeps its heading, three points and closing line.
    void textsThatQuoteOthers()
    {
        QFETCH(AppLocale, locale);
        const auto text = [&](const char *path) { return ownText(locale, QString::fromLatin1(path)); };

        const QString serverHint = text("serverStatus.serverErrorHint");
        QVERIFY2(serverHint.contains('"' + text("serverStatus.restartServerButton") + '"'),
                 qPrintable(serverHint));
        const QString captureBody = text("welcome.steps.captureStep.welcomeCaptureBody");
        QVERIFY2(captureBody.contains(text("capture.screen")), qPrintable(captureBody));
        QVERIFY2(captureBody.contains(text("capture.window")), qPrintable(captureBody));

        const QStringList lines = text("confirm.resetWarning").split('\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY2(lines[0].endsWith(locale == AppLocale::fr ? " :" : ":"), qPrintable(lines[0]));
        for (int i = 1; i <= 3; ++i)
            QVERIFY2(lines[i].startsWith("- "), qPrintable(lines[i]));
        QCOMPARE(lines[4], QString());
        QVERIFY(!lines[5].isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFixedTexts)
#include "tst_fixed_texts.moc"
