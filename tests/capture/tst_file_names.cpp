// Names that peers and captures give become safe, numbered and temporary names.

#include "capture/files/capture_file_name.h"
#include "capture/files/file_names.h"
#include "capture/files/upload_temp_files.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

class TestFileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void safeRelativePathOfPeerNames_data();
    void safeRelativePathOfPeerNames();
    void numberedNames_data();
    void numberedNames();
    void relativeToFolder_data();
    void relativeToFolder();
    void uploadTempPathLiesApart();
    void timestampedNames();
};

void TestFileNames::safeRelativePathOfPeerNames_data()
{
    QTest::addColumn<QString>("peerName");
    QTest::addColumn<QString>("safe");

    // clang-format off
    QTest::newRow("empty") << "" << "file";
    QTest::newRow("plain") << "photo.png" << "photo.png";
    QTest::newRow("parent segments climb nowhere") << "../../x.png" << "x.png";
    QTest::newRow("parent inside the path") << "a/../b.png" << "a/b.png";
    QTest::newRow("more parents than folders") << "a/../../b" << "a/b";
    QTest::newRow("only dots") << ".." << "file";
    QTest::newRow("current folder") << "./a/./b.png" << "a/b.png";
    QTest::newRow("absolute path becomes a folder") << "/abs/x.png" << "_/abs/x.png";
    QTest::newRow("drive and backslashes") << "C:\\Users\\a.png" << "C_/Users/a.png";
    QTest::newRow("network path") << "\\\\server\\share\\a.png" << "_/server/share/a.png";
    QTest::newRow("sub-folder") << "photos\\a.png" << "photos/a.png";
    QTest::newRow("empty segments") << "a//b.png" << "a/b.png";
    QTest::newRow("forbidden characters") << "a<b>c:d\"e|f?g*h.png" << "a_b_c_d_e_f_g_h.png";
    QTest::newRow("control characters") << QStringLiteral("a\x01" "b\x1f" "c\x7f.png")
                                        << QStringLiteral("a_b_c\x7f.png");
    QTest::newRow("nul character") << QString::fromUtf16(u"a\0b.png", 7) << "a_b.png";
    QTest::newRow("trailing dots and spaces") << "name. . ." << "name";
    QTest::newRow("folder with a trailing space") << "dir /x.png" << "dir/x.png";
    QTest::newRow("three dots") << "a/.../b" << "a/_/b";
    QTest::newRow("device name") << "CON" << "_CON";
    QTest::newRow("device name in lower case with extension") << "con.txt" << "_con.txt";
    QTest::newRow("numbered device name") << "com1.txt" << "_com1.txt";
    QTest::newRow("device name as a folder") << "nul/x.png" << "_nul/x.png";
    QTest::newRow("not a device name") << "lpt10.txt" << "lpt10.txt";
    QTest::newRow("device name only before the first dot") << "x.con" << "x.con";
    QTest::newRow("unicode is kept") << QStringLiteral(u"Фото 📷/写真.png") << QStringLiteral(u"Фото 📷/写真.png");
    // clang-format on
}

void TestFileNames::safeRelativePathOfPeerNames()
{
    QFETCH(QString, peerName);
    QFETCH(QString, safe);
    QCOMPARE(safeRelativePath(peerName), safe);
}

void TestFileNames::numberedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("numbered");

    // clang-format off
    QTest::newRow("extension is lower-cased") << "photo.PNG" << 2 << "photo-2.png";
    QTest::newRow("number is replaced") << "photo-7.png" << 3 << "photo-3.png";
    QTest::newRow("only the last number goes") << "a-b-12.png" << 5 << "a-b-5.png";
    QTest::newRow("last dot splits") << "archive.tar.gz" << 2 << "archive.tar-2.gz";
    QTest::newRow("no extension") << "README" << 4 << "README-4";
    QTest::newRow("hidden name") << ".hidden" << 2 << "-2.hidden";
    QTest::newRow("dash without digits stays") << "a-.png" << 2 << "a--2.png";
    QTest::newRow("large number") << "x.png" << 10000 << "x-10000.png";
    // clang-format on
}

void TestFileNames::numberedNames()
{
    QFETCH(QString, name);
    QFETCH(int, n);
    QFETCH(QString, numbered);
    QCOMPARE(numberedName(name, n), numbered);
}

void TestFileNames::relativeToFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("relative");

    // clang-format off
    QTest::newRow("file in the folder") << "/g/Gallery/a.png" << "a.png";
    QTest::newRow("sub-folders are stored with backslashes") << "/g/Gallery/photos/2024/a.png"
                                                             << "photos\\2024\\a.png";
    QTest::newRow("outside the folder") << "/elsewhere/a.png" << "/elsewhere/a.png";
    QTest::newRow("folder that only shares the prefix") << "/g/Gallery2/a.png" << "/g/Gallery2/a.png";
    // clang-format on
}

void TestFileNames::relativeToFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, relative);
    QCOMPARE(::relativeToFolder(path, QStringLiteral("/g/Gallery")), relative);
}

// Beside the Gallery folder, never in it, and not longer for a longer final name.
void TestFileNames::uploadTempPathLiesApart()
{
    QTemporaryDir root;
    const QString gallery = root.filePath(QStringLiteral("Gallery"));
    const QString folder = uploadTempFolder(gallery);
    QCOMPARE(folder, gallery + QStringLiteral(".uploads"));
    QCOMPARE(uploadTempFolder(gallery + QLatin1Char('/')), folder);

    const QString session = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString first = uploadTempPath(folder, session);
    QVERIFY(QFileInfo(folder).isDir());
    const QRegularExpression form(QLatin1Char('^') + QRegularExpression::escape(folder) +
                                  QStringLiteral("/") + session +
                                  QStringLiteral("\\.[0-9a-f]{32}\\.uploading$"));
    QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    QVERIFY(uploadTempPath(folder, session) != first);
}

void TestFileNames::timestampedNames()
{
    const QDateTime morning(QDate(2026, 3, 4), QTime(9, 5, 3));
    QCOMPARE(captureFileName(morning), QStringLiteral("Screenshot_2026-03-04_09.05.03.png"));
    const QDateTime evening(QDate(2024, 12, 31), QTime(23, 59, 58), Qt::UTC);
    QCOMPARE(timestampedFileName(QStringLiteral("IMG"), QStringLiteral("jpg"), evening),
             QStringLiteral("IMG_2024-12-31_23.59.58.jpg"));
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_file_names.moc"
