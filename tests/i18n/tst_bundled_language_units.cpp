#include "core/texts/locale_settings.h"
#include "i18n/bundled_language_units.h"

#include <QTest>

#include <QCoroTask>

using namespace Glintpane;

Q_DECLARE_METATYPE(AppLocale)

// The language files compiled into the program, read through the lookup.
class TestBundledLanguageUnits : public QObject
{
    Q_OBJECT

private:
    LocaleSettings m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        m_settings.setLanguageUnits(std::make_unique<BundledLanguageUnits>());
        QCoro::waitFor(m_settings.loadAllLanguageTables());
    }

    void everyLanguageIsBundled()
    {
        QCOMPARE(m_settings.builtTables().keys(), appLocaleValues());
        for (AppLocale locale : appLocaleValues())
            QCOMPARE(m_settings.builtTables().value(locale, Translations::english()).meta().appLocale,
                     locale);
    }

    void texts_data()
    {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");

        QTest::newRow("own name") << AppLocale::ja << "languageName" << qint64(-1) << "日本語";
        QTest::newRow("name first in german")
            << AppLocale::de << "confirm.deleteItem" << qint64(-1) << "{name} löschen?";
        QTest::newRow("arabic zero form")
            << AppLocale::ar << "confirm.filesSelected" << qint64(0) << "تم تحديد 0 ملف";
        QTest::newRow("french other for 0")
            << AppLocale::fr << "confirm.filesSelected" << qint64(0) << "0 fichiers sélectionnés";
        QTest::newRow("polish other for 3")
            << AppLocale::pl << "confirm.filesSelected" << qint64(3) << "Wybrano 3 pliku";
        QTest::newRow("japanese other for 1")
            << AppLocale::ja << "gallery.daysLeft" << qint64(1) << "完全に削除されるまであと1日";
    }

    void texts()
    {
        QFETCH(AppLocale, locale);
        QFETCH(QString, path);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        const Translations table = m_settings.builtTables().value(locale, Translations::english());
        QCOMPARE(n < 0 ? table.text(path, {{"name", "{name}"}}) : table.plural(path, n), expected);
    }

    void deviceTypeNames()
    {
        const auto typeName = [this](AppLocale locale, int position) {
            return m_settings.builtTables()
                .value(locale, Translations::english())
                .list("deviceTypes")
                .value(position);
        };
        QCOMPARE(typeName(AppLocale::cs, 5), "Neznámé");
        QCOMPARE(typeName(AppLocale::de, 6), "Dieses Gerät");
    }
};

QTEST_GUILESS_MAIN(TestBundledLanguageUnits)
#include "tst_bundled_language_units.moc"
