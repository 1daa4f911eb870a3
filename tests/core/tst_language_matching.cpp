#include "core/texts/language_matching.h"

#include <QTest>

using namespace Glintpane;

Q_DECLARE_METATYPE(AppLocale)
Q_DECLARE_METATYPE(std::optional<AppLocale>)

class TestLanguageMatching : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<AppLocale>("expected");

        QTest::newRow("plain") << "de" << AppLocale::de;
        QTest::newRow("simplified") << "zh-Hans" << AppLocale::zhHans;
        QTest::newRow("traditional") << "zh-Hant" << AppLocale::zhHant;
        QTest::newRow("chinese alone") << "zh" << AppLocale::zhHans;
        QTest::newRow("chinese region CN") << "zh-CN" << AppLocale::zhHans;
        QTest::newRow("chinese region TW") << "zh-TW" << AppLocale::zhHans;
        QTest::newRow("script with region") << "zh-Hant-TW" << AppLocale::zhHant;
        QTest::newRow("underscores") << "zh_Hant_TW" << AppLocale::zhHant;
        QTest::newRow("region ignored") << "pt-BR" << AppLocale::pt;
        QTest::newRow("region with underscore") << "pt_BR" << AppLocale::pt;
        QTest::newRow("numeric region") << "es-419" << AppLocale::es;
        QTest::newRow("french canada") << "fr-CA" << AppLocale::fr;
        QTest::newRow("german austria") << "de-AT" << AppLocale::de;
        QTest::newRow("unsupported") << "xx" << AppLocale::en;
        QTest::newRow("undetermined") << "und" << AppLocale::en;
        QTest::newRow("lower-case region") << "fr_fr" << AppLocale::en;
        QTest::newRow("upper-case language") << "EN" << AppLocale::en;
        QTest::newRow("not a tag") << "English" << AppLocale::en;
        QTest::newRow("empty") << "" << AppLocale::en;
        QTest::newRow("trailing dash") << "de-" << AppLocale::en;
    }

    void parseTag()
    {
        QFETCH(QString, tag);
        QFETCH(AppLocale, expected);
        QCOMPARE(parseLanguageTag(tag), expected);
    }

    void matchCodes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("region");
        QTest::addColumn<std::optional<AppLocale>>("expected");

        QTest::newRow("exact") << "ja"
                               << ""
                               << "" << std::optional(AppLocale::ja);
        QTest::newRow("only one with the code") << "sv"
                                                << "Latn"
                                                << "FI" << std::optional(AppLocale::sv);
        QTest::newRow("script picks among several") << "zh"
                                                    << "Hant"
                                                    << "" << std::optional(AppLocale::zhHant);
        QTest::newRow("first among several") << "zh"
                                             << ""
                                             << "HK" << std::optional(AppLocale::zhHans);
        QTest::newRow("unknown script: first") << "zh"
                                               << "Latn"
                                               << "" << std::optional(AppLocale::zhHans);
        QTest::newRow("unsupported") << "xx"
                                     << ""
                                     << "" << std::optional<AppLocale>();
        QTest::newRow("undetermined") << "und"
                                      << ""
                                      << "" << std::optional<AppLocale>();
    }

    void matchCodes()
    {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, region);
        QFETCH(std::optional<AppLocale>, expected);
        QCOMPARE(matchLanguage(language, script, region), expected);
    }

    void deviceLanguages_data()
    {
        QTest::addColumn<QStringList>("device");
        QTest::addColumn<AppLocale>("expected");

        QTest::newRow("first supported") << QStringList{"fr-CA", "de-DE"} << AppLocale::fr;
        QTest::newRow("unsupported skipped") << QStringList{"xx", "de"} << AppLocale::de;
        QTest::newRow("english chosen") << QStringList{"en-GB", "de"} << AppLocale::en;
        QTest::newRow("nothing supported") << QStringList{"xx"} << AppLocale::en;
        QTest::newRow("empty list") << QStringList{} << AppLocale::en;
        QTest::newRow("old indonesian code") << QStringList{"in-ID", "de"} << AppLocale::id;
        QTest::newRow("old hebrew code unsupported") << QStringList{"iw-IL", "ko"} << AppLocale::ko;
        QTest::newRow("system C locale") << QStringList{"C", "it"} << AppLocale::it;
        QTest::newRow("traditional chinese device")
            << QStringList{"zh-Hant-TW", "zh-TW"} << AppLocale::zhHant;
    }

    void deviceLanguages()
    {
        QFETCH(QStringList, device);
        QFETCH(AppLocale, expected);
        QCOMPARE(languageFromDevice(device), expected);
    }

    void everyTagParsesBack()
    {
        for (AppLocale locale : appLocaleValues())
            QCOMPARE(parseLanguageTag(languageTag(locale)), locale);
    }
};

QTEST_GUILESS_MAIN(TestLanguageMatching)
#include "tst_language_matching.moc"
