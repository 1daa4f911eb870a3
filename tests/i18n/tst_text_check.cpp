#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixtures are written with ' for " to keep them readable.
QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

struct CheckRun
{
    int exitCode;
    QString output;
};

} // namespace

// Runs the build's checker of language files on small files written for each case.
class TestTextCheck : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
        return path;
    }

    CheckRun check(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(GLINTPANE_CHECK_TEXTS), arguments);
        if (!process.waitForFinished(30000))
            qFatal("the checker did not finish");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void languageFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("problem"); // empty: the file passes

        QTest::newRow("partial file passes")
            << "de.json"
            << json("{'gallery': {'trash': 'Papierkorb', 'daysLeft': {'one': 'Noch {n} Tag', 'other': 'Noch "
                    "{n} Tage'}}, 'errors': {'pairingFailedWithError': '{name}: Fehler #{code}'}}")
            << false << "";
        QTest::newRow("empty file passes") << "zh-Hant.json" << QByteArray("{}") << false << "";
        QTest::newRow("all six forms in arabic")
            << "ar.json"
            << json("{'gallery': {'daysLeft': {'zero': '{n}', 'one': '{n}', 'two': '{n}', 'few': '{n}', "
                    "'many': '{n}', 'other': '{n}'}}}")
            << false << "";
        QTest::newRow("key english lacks") << "de.json" << json("{'gallery': {'bin': 'Eimer'}}") << false
                                           << "gallery.bin: English has no such text";
        QTest::newRow("section english lacks")
            << "de.json" << json("{'extras': {'a': 'b'}}") << false << "extras.a: English has no such text";
        QTest::newRow("other placeholder")
            << "fr.json" << json("{'errors': {'isOffline': '{nom} hors ligne'}}") << false
            << "errors.isOffline: placeholder {nom} is not in the English text";
        QTest::newRow("placeholder missing") << "fr.json" << json("{'errors': {'isOffline': 'hors ligne'}}")
                                             << false << "errors.isOffline: placeholder {name} is missing";
        QTest::newRow("placeholder twice")
            << "fr.json" << json("{'errors': {'isOffline': '{name} ({name}) hors ligne'}}") << false
            << "errors.isOffline: placeholder {name} appears 2 times";
        QTest::newRow("one of two placeholders missing")
            << "ja.json" << json("{'errors': {'pairingFailedWithError': '{name}: エラー'}}") << false
            << "errors.pairingFailedWithError: placeholder {code} is missing";
        QTest::newRow("placeholder in a plain text")
            << "it.json" << json("{'gallery': {'trash': 'Cestino {n}'}}") << false
            << "gallery.trash: placeholder {n} is not in the English text";
        QTest::newRow("plural form without count")
            << "nl.json"
            << json("{'gallery': {'daysLeft': {'one': 'Nog een dag', 'other': 'Nog {n} dagen'}}}") << false
            << "gallery.daysLeft.one: placeholder {n} is missing";
        QTest::newRow("form the language lacks")
            << "ja.json" << json("{'gallery': {'daysLeft': {'one': '{n}', 'other': '{n}'}}}") << false
            << "gallery.daysLeft: \"one\" is not a plural form of ja";
        QTest::newRow("few in german")
            << "de.json" << json("{'confirm': {'filesSelected': {'few': '{n}', 'other': '{n}'}}}") << false
            << "confirm.filesSelected: \"few\" is not a plural form of de";
        QTest::newRow("other form missing")
            << "ru.json" << json("{'messages': {'imagesAdded': {'one': '{n}', 'few': '{n}'}}}") << false
            << "messages.imagesAdded: the \"other\" form is missing";
        QTest::newRow("plain text where english has a plural")
            << "es.json" << json("{'gallery': {'daysLeft': '{n} días'}}") << false
            << "gallery.daysLeft: is a text here but a plural text in English";
        QTest::newRow("short list") << "pl.json" << json("{'deviceTypes': ['Android', 'iOS']}") << false
                                    << "deviceTypes: has 2 texts, English has 7";
        QTest::newRow("number instead of text")
            << "pt.json" << json("{'common': {'ok': 1}}") << false << "common.ok: expected a text";
        QTest::newRow("not json") << "sv.json" << json("{'common': {'ok': 'OK',}}") << false
                                  << "not valid JSON";
        QTest::newRow("not a language of the app")
            << "xx.json" << QByteArray("{}") << false << "is not named after a language";
        QTest::newRow("english is the base, not a language")
            << "en.json" << QByteArray("{}") << false << "is not named after a language";
        QTest::newRow("complete: key missing")
            << "tr.json" << QByteArray("{}") << true << "gallery.trash: missing";
        QTest::newRow("complete: form missing")
            << "uk.json" << json("{'gallery': {'daysLeft': {'one': '{n}', 'many': '{n}', 'other': '{n}'}}}")
            << true << "gallery.daysLeft: the \"few\" form is missing";
    }

    void languageFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, complete);
        QFETCH(QString, problem);

        QStringList arguments{QStringLiteral(GLINTPANE_ENGLISH_TEXTS), write(file, content)};
        if (complete)
            arguments.prepend("--complete");
        const CheckRun run = check(arguments);
        if (problem.isEmpty()) {
            QCOMPARE(run.output, QString());
            QCOMPARE(run.exitCode, 0);
        } else {
            QVERIFY2(run.output.contains(problem), qPrintable(run.output));
            QVERIFY2(run.output.contains(file), qPrintable(run.output));
            QCOMPARE(run.exitCode, 1);
        }
    }

    void completeForNamedLanguagesOnly()
    {
        const QString german = write("de.json", QByteArray("{}"));
        const QString turkish = write("tr.json", QByteArray("{}"));
        const CheckRun run =
            check({"--complete=fr,de", QStringLiteral(GLINTPANE_ENGLISH_TEXTS), german, turkish});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(german + ": gallery.trash: missing"), qPrintable(run.output));
        QVERIFY2(!run.output.contains(turkish), qPrintable(run.output));
    }

    void badEnglishBaseFails()
    {
        const QString english = write(
            "base.json", json("{'a': {'one': '{n}'}, 'b': '{x} {x}', 'c': {'few': '{n}', 'other': '{n}'}}"));
        const CheckRun run = check({english});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains("a: the \"other\" form is missing"), qPrintable(run.output));
        QVERIFY2(run.output.contains("b: placeholder {x} appears 2 times"), qPrintable(run.output));
        QVERIFY2(run.output.contains("c: \"few\" is not a plural form of en"), qPrintable(run.output));
    }
};

QTEST_GUILESS_MAIN(TestTextCheck)
#include "tst_text_check.moc"
