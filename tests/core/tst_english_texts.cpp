#include "core/texts/translations.h"

#include <QTest>

using namespace Glintpane;

class TestEnglishTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("expected");

        QTest::newRow("root") << "appName" << QVariantMap() << "Glintpane";
        QTest::newRow("section") << "gallery.trash" << QVariantMap() << "Trash";
        QTest::newRow("nested section") << "settings.themeMode.darkTheme" << QVariantMap() << "Dark";
        QTest::newRow("twice nested")
            << "welcome.steps.galleryStep.welcomeGalleryTitle" << QVariantMap() << "Organize your Gallery";
        QTest::newRow("inner quotes")
            << "serverStatus.serverErrorHint" << QVariantMap()
            << "Other devices cannot connect. Select \"Restart Server\" to try to fix this.";
        QTest::newRow("name and code")
            << "errors.pairingFailedWithError" << QVariantMap{{"name", "Office-PC"}, {"code", 500}}
            << "Office-PC: Pairing failed with error #500";
        QTest::newRow("name first") << "errors.isOffline" << QVariantMap{{"name", "X"}} << "X is offline";
        QTest::newRow("number before full stop") << "ipLookup.portIsOptional" << QVariantMap{{"port", 41283}}
                                                 << "Port is optional. Default: 41283.";
        QTest::newRow("count") << "messages.deletedPermanentlyCount" << QVariantMap{{"n", 3}}
                               << "(3) Deleted permanently";
        QTest::newRow("version") << "about.versionLabel" << QVariantMap{{"version", "1.2.0"}}
                                 << "Version: 1.2.0";
        QTest::newRow("value shown as it is")
            << "messages.pairedWith" << QVariantMap{{"name", "{n} & {name}"}} << "Paired with {n} & {name}";
        QTest::newRow("missing value stays visible")
            << "confirm.deleteItem" << QVariantMap() << "Delete {name}?";
        QTest::newRow("unknown path shows itself")
            << "gallery.noSuchKey" << QVariantMap() << "gallery.noSuchKey";
        QTest::newRow("plural is not a plain text")
            << "gallery.daysLeft" << QVariantMap() << "gallery.daysLeft";
    }

    void texts()
    {
        QFETCH(QString, path);
        QFETCH(QVariantMap, values);
        QFETCH(QString, expected);
        QCOMPARE(Translations::english().text(path, values), expected);
    }

    void plurals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");

        QTest::newRow("days 0") << "gallery.daysLeft" << qint64(0) << "0 days left until permanently deleted";
        QTest::newRow("days 1") << "gallery.daysLeft" << qint64(1) << "1 day left until permanently deleted";
        QTest::newRow("days 30") << "gallery.daysLeft" << qint64(30)
                                 << "30 days left until permanently deleted";
        QTest::newRow("files 1") << "confirm.filesSelected" << qint64(1) << "1 file selected";
        QTest::newRow("files 2") << "confirm.filesSelected" << qint64(2) << "2 files selected";
        QTest::newRow("images 1") << "messages.imagesAdded" << qint64(1) << "1 image added to Gallery";
        QTest::newRow("images 12000")
            << "messages.imagesAdded" << qint64(12000) << "12000 images added to Gallery";
    }

    void plurals()
    {
        QFETCH(QString, path);
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(Translations::english().plural(path, n), expected);
    }

    void deviceTypesByPosition()
    {
        const QStringList types = Translations::english().list("deviceTypes");
        QCOMPARE(types, (QStringList{"Android", "iOS", "Mac", "Windows", "Linux", "Unknown", "This Device"}));
    }

    void resetWarningLayout()
    {
        const QString warning = Translations::english().text("confirm.resetWarning");
        QCOMPARE(warning.count('\n'), 5);
        QVERIFY(warning.startsWith("Warning:\n- all images"));
        QVERIFY(warning.contains("defaults\n\nRestart the app"));
    }
};

QTEST_GUILESS_MAIN(TestEnglishTexts)
#include "tst_english_texts.moc"
