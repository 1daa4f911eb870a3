// New files get free names: numbered when taken, created exclusively, never through
// a symbolic link and never on a path that another holder was promised.

#include "capture/files/capture_file_name.h"
#include "capture/files/file_errors.h"
#include "capture/files/free_file_paths.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

// x.png and x-2.png ... x-<last>.png, as full paths in the folder.
QSet<QString> numberedPaths(const QString &folder, int last)
{
    QSet<QString> paths{folder + QStringLiteral("/x.png")};
    for (int n = 2; n <= last; ++n)
        paths.insert(folder + QStringLiteral("/x-%1.png").arg(n));
    return paths;
}

} // namespace

class TestFreeFilePaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uniquePathSkipsExistingFiles_data();
    void uniquePathSkipsExistingFiles();
    void uniquePathCreatesItsFolder();
    void quickReservationsGetDistinctFiles();
    void takenPathsAreSkippedWithoutAFile();
    void danglingSymlinkIsTakenAndNotFollowed();
    void candidatesEndAfterTenThousand_data();
    void candidatesEndAfterTenThousand();
    void destinationKeepsPeerSubFolders();
    void destinationSkipsReservedPaths();
    void destinationRefusesSymlinkedFolders();
    void destinationBehindAFileFails();
};

void TestFreeFilePaths::uniquePathSkipsExistingFiles_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("free name") << QStringList{} << "x.png" << "x.png";
    QTest::newRow("taken name") << QStringList{"x.png"} << "x.png" << "x-2.png";
    QTest::newRow("name and first number taken") << QStringList{"x.png", "x-2.png"} << "x.png" << "x-3.png";
    QTest::newRow("asked for a numbered name") << QStringList{"x.png", "x-2.png"} << "x-2.png" << "x-3.png";
    QTest::newRow("a folder takes the name") << QStringList{"sub/"} << "sub" << "sub-2";
    QTest::newRow("extension is lower-cased when numbered") << QStringList{"Shot.PNG"} << "Shot.PNG" << "Shot-2.png";
    // clang-format on
}

void TestFreeFilePaths::uniquePathSkipsExistingFiles()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    for (const QString &entry : existing) {
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(folder.path()).mkdir(entry));
        else
            writeTestFile(folder.filePath(entry), "taken");
    }

    const QString path = uniqueFilePath(folder.path(), name);

    QCOMPARE(path, folder.filePath(expected));
    QCOMPARE(readTestFile(path), QByteArray()); // reserved by an empty file
    for (const QString &entry : existing) {
        if (!entry.endsWith(QLatin1Char('/')))
            QCOMPARE(readTestFile(folder.filePath(entry)), QByteArray("taken"));
    }
}

void TestFreeFilePaths::uniquePathCreatesItsFolder()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("a/b/Gallery"));
    QCOMPARE(uniqueFilePath(folder, QStringLiteral("x.png")), folder + QStringLiteral("/x.png"));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestFreeFilePaths::quickReservationsGetDistinctFiles()
{
    // Two captures in the same second, before either has written its image.
    QTemporaryDir folder;
    const QDateTime time(QDate(2026, 3, 4), QTime(9, 5, 3));
    const QString first = uniqueFilePath(folder.path(), captureFileName(time));
    const QString second = uniqueFilePath(folder.path(), captureFileName(time));
    QCOMPARE(first, folder.filePath(QStringLiteral("Screenshot_2026-03-04_09.05.03.png")));
    QCOMPARE(second, folder.filePath(QStringLiteral("Screenshot_2026-03-04_09.05.03-2.png")));
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
}

void TestFreeFilePaths::takenPathsAreSkippedWithoutAFile()
{
    // A gallery item in the Trash whose file is gone still owns its name.
    QTemporaryDir folder;
    const QString path = uniqueFilePath(folder.path(), QStringLiteral("x.png"), {folder.filePath("x.png")});
    QCOMPARE(path, folder.filePath(QStringLiteral("x-2.png")));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("x.png"))));
}

void TestFreeFilePaths::danglingSymlinkIsTakenAndNotFollowed()
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("victim"));
    QVERIFY(QFile::link(target, folder.filePath(QStringLiteral("x.png"))));

    QCOMPARE(reserveDestinationPath(QStringLiteral("x.png"), folder.path(), {}),
             folder.filePath(QStringLiteral("x-2.png")));
    QCOMPARE(uniqueFilePath(folder.path(), QStringLiteral("x.png")),
             folder.filePath(QStringLiteral("x-2.png")));
    QVERIFY(!QFileInfo::exists(target));
}

void TestFreeFilePaths::candidatesEndAfterTenThousand_data()
{
    QTest::addColumn<int>("lastTaken");
    QTest::addColumn<QString>("expected"); // empty: no name is free

    QTest::newRow("last candidate is free") << 9999 << "x-10000.png";
    QTest::newRow("every candidate taken") << 10000 << "";
}

void TestFreeFilePaths::candidatesEndAfterTenThousand()
{
    QFETCH(int, lastTaken);
    QFETCH(QString, expected);
    using Reserve = std::function<QString(const QString &folder, const QSet<QString> &taken)>;
    const QList<Reserve> reservations{[](const QString &folder, const QSet<QString> &taken) {
                                          return uniqueFilePath(folder, QStringLiteral("x.png"), taken);
                                      },
                                      [](const QString &folder, const QSet<QString> &taken) {
                                          return reserveDestinationPath(QStringLiteral("x.png"), folder,
                                                                        taken);
                                      }};
    for (const Reserve &reserve : reservations) {
        QTemporaryDir folder;
        const QSet<QString> taken = numberedPaths(folder.path(), lastTaken);
        if (!expected.isEmpty()) {
            QCOMPARE(reserve(folder.path(), taken), folder.filePath(expected));
            continue;
        }
        try {
            reserve(folder.path(), taken);
            QFAIL("a path was found");
        } catch (const FileSystemError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Could not find an available file name after 10000 attempts"));
            QCOMPARE(error.path(), folder.filePath(QStringLiteral("x.png")));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
}

void TestFreeFilePaths::destinationKeepsPeerSubFolders()
{
    QTemporaryDir folder;
    const QString path = reserveDestinationPath(QStringLiteral("../photos\\2024/a.png"), folder.path(), {});
    QCOMPARE(path, folder.filePath(QStringLiteral("photos/2024/a.png")));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("photos/2024"))).isDir());
    QVERIFY(!QFileInfo::exists(path)); // the finished upload is moved there
}

void TestFreeFilePaths::destinationSkipsReservedPaths()
{
    // Two files of one session named alike, the first not yet written.
    QTemporaryDir folder;
    const QString first = reserveDestinationPath(QStringLiteral("x.png"), folder.path(), {});
    const QString second = reserveDestinationPath(QStringLiteral("x.png"), folder.path(), {first});
    QCOMPARE(first, folder.filePath(QStringLiteral("x.png")));
    QCOMPARE(second, folder.filePath(QStringLiteral("x-2.png")));
}

void TestFreeFilePaths::destinationRefusesSymlinkedFolders()
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    QVERIFY(QFile::link(outside.path(), folder.filePath(QStringLiteral("photos"))));

    QVERIFY_THROWS_EXCEPTION(FileSystemError,
                             reserveDestinationPath(QStringLiteral("photos/new/a.png"), folder.path(), {}));
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestFreeFilePaths::destinationBehindAFileFails()
{
    QTemporaryDir folder;
    writeTestFile(folder.filePath(QStringLiteral("a.png")), "taken");
    QVERIFY_THROWS_EXCEPTION(FileSystemError,
                             reserveDestinationPath(QStringLiteral("a.png/b.png"), folder.path(), {}));
    QCOMPARE(readTestFile(folder.filePath(QStringLiteral("a.png"))), QByteArray("taken"));
}

QTEST_GUILESS_MAIN(TestFreeFilePaths)
#include "tst_free_file_paths.moc"
