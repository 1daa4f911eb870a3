#include "core/texts/plural_rule.h"
#include "core/texts/translations.h"

#include <QTest>

using namespace Glintpane;

namespace {

// "zero,one,other" -> forms named after themselves.
PluralForms formsNamed(const QString &names)
{
    PluralForms forms;
    for (const QString &name : names.split(',', Qt::SkipEmptyParts))
        forms.setForm(*pluralCategoryFromName(name), name);
    return forms;
}

} // namespace

class TestPluralRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void simpleResolver_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("forms");
        QTest::addColumn<QString>("expected");

        const QString arabic = "zero,one,two,few,many,other";
        QTest::newRow("0 with zero") << qint64(0) << arabic << "zero";
        QTest::newRow("1 with one") << qint64(1) << arabic << "one";
        QTest::newRow("2 never two") << qint64(2) << arabic << "other";
        QTest::newRow("3 never few") << qint64(3) << arabic << "other";
        QTest::newRow("11 never many") << qint64(11) << arabic << "other";
        QTest::newRow("0 without zero") << qint64(0) << "one,other"
                                        << "other";
        QTest::newRow("1 without one") << qint64(1) << "other"
                                       << "other";
        QTest::newRow("negative") << qint64(-1) << "one,other"
                                  << "other";
        QTest::newRow("chosen and other missing") << qint64(5) << "one"
                                                  << "5";
        QTest::newRow("zero missing, other missing") << qint64(0) << "one"
                                                     << "0";
    }

    void simpleResolver()
    {
        QFETCH(qint64, n);
        QFETCH(QString, forms);
        QFETCH(QString, expected);
        QCOMPARE(simplePluralResolver(n, formsNamed(forms)), expected);
    }

    void tableRuleWinsOverDefault()
    {
        const PluralForms forms = formsNamed("one,few,other");
        QCOMPARE(choosePluralForm(Translations::english(), 1, forms), "one");
        const Translations withRule =
            Translations::english([](qint64, const PluralForms &f) { return *f.form(PluralCategory::few); });
        QCOMPARE(choosePluralForm(withRule, 1, forms), "few");
    }
};

QTEST_GUILESS_MAIN(TestPluralRules)
#include "tst_plural_rules.moc"
