// Uploads are streamed into a temporary file, moved into place without ever replacing
// a file, and temporary files a crash left behind are cleared at start.

#include "capture/files/file_errors.h"
#include "capture/files/move_into_place.h"
#include "capture/files/rename_no_replace.h"
#include "capture/files/save_stream_to_file.h"
#include "capture/files/upload_temp_files.h"
#include "support/await_task.h"
#include "support/log_recorder.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Glintpane;

namespace {

constexpr qsizetype MiB = 1024 * 1024;

QCoro::Task<std::optional<QByteArray>> ready(std::optional<QByteArray> chunk)
{
    co_return chunk;
}

QCoro::Task<std::optional<QByteArray>> connectionLost()
{
    throw std::runtime_error("connection lost");
    co_return std::nullopt;
}

// The chunks in order; a null chunk in the list stands for a failing connection.
ByteChunkSource chunksOf(QList<QByteArray> chunks, std::function<void()> beforeEachChunk = {})
{
    auto queue = std::make_shared<QList<QByteArray>>(std::move(chunks));
    return [queue, beforeEachChunk] {
        if (beforeEachChunk)
            beforeEachChunk();
        if (queue->isEmpty())
            return ready(std::nullopt);
        const QByteArray next = queue->takeFirst();
        return next.isNull() ? connectionLost() : ready(next);
    };
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestUploadFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamIsWrittenWhole_data();
    void streamIsWrittenWhole();
    void largeChunksReachTheDiskBeforeTheNextArrives();
    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();
    void moveIntoPlaceOntoAFreeName();
    void moveIntoPlaceNeverReplaces_data();
    void moveIntoPlaceNeverReplaces();
    void renameKeepsAFileThatAppearedFirst();
    void moveAcrossFileSystemsCopies();
    void staleUploadFilesAreRemoved();
};

void TestUploadFiles::streamIsWrittenWhole_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");

    QTest::newRow("empty stream") << QList<QByteArray>{};
    QTest::newRow("small chunks") << QList<QByteArray>{"ab", "", "cde", QByteArray(5000, 'f')};
    QTest::newRow("small and large chunks")
        << QList<QByteArray>{"head", QByteArray(MiB, 'x'), "tail", QByteArray(2 * MiB + 3, 'y'), "end"};
    QTest::newRow("small chunks beyond the gathering limit")
        << QList<QByteArray>(5, QByteArray(MiB / 2 + 1, 'z'));
}

void TestUploadFiles::streamIsWrittenWhole()
{
    QFETCH(QList<QByteArray>, chunks);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.bin"));
    writeTestFile(path, "old contents are truncated");
    QList<qint64> progress;

    const qint64 count = awaitTask(saveStreamToFile(
        path, [] { return false; }, [&](qint64 bytes) { progress.append(bytes); }, chunksOf(chunks)));

    const QByteArray expected = chunks.isEmpty() ? QByteArray() : chunks.join();
    QCOMPARE(count, expected.size());
    QCOMPARE(readTestFile(path), expected);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), expected.size());
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
}

void TestUploadFiles::largeChunksReachTheDiskBeforeTheNextArrives()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.bin"));
    QList<qint64> sizeOnDisk;

    awaitTask(saveStreamToFile(
        path, [] { return false; }, [](qint64) {},
        chunksOf({QByteArray(MiB, 'a'), QByteArray(3 * MiB, 'b')},
                 [&] { sizeOnDisk.append(QFileInfo(path).size()); })));

    QCOMPARE(sizeOnDisk, (QList<qint64>{0, MiB, 4 * MiB}));
}

void TestUploadFiles::failedWriteLeavesNoFile_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("cancelAfterChecks"); // -1: never cancelled
    QTest::addColumn<QString>("failure");

    const QList<QByteArray> large{QByteArray(MiB, 'a'), QByteArray(MiB, 'b'), QByteArray(MiB, 'c')};
    QTest::newRow("cancelled between chunks") << large << 2 << "canceled";
    QTest::newRow("cancelled during the first write") << large << 1 << "canceled";
    QTest::newRow("cancelled at the last buffered write") << QList<QByteArray>{"small"} << 0 << "canceled";
    QTest::newRow("stream fails") << QList<QByteArray>{QByteArray(MiB, 'a'), QByteArray()} << -1 << "stream";
}

void TestUploadFiles::failedWriteLeavesNoFile()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, cancelAfterChecks);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.bin"));
    int checks = 0;
    const CancelCheck isCanceled = [&] { return cancelAfterChecks >= 0 && checks++ >= cancelAfterChecks; };

    QString raised;
    try {
        awaitTask(saveStreamToFile(
            path, isCanceled, [](qint64) {}, chunksOf(chunks)));
    } catch (const TransferCanceled &) {
        raised = QStringLiteral("canceled");
    } catch (const std::runtime_error &) {
        raised = QStringLiteral("stream");
    }

    QCOMPARE(raised, failure);
    QCOMPARE(entries(folder.path()), QStringList());
}

void TestUploadFiles::moveIntoPlaceOntoAFreeName()
{
    QTemporaryDir folder;
    const QString temporary =
        uploadTempPath(uploadTempFolder(folder.filePath(QStringLiteral("Gallery"))), QStringLiteral("s"));
    writeTestFile(temporary, "image");

    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Gallery"))));
    moveIntoPlace(folder.filePath(QStringLiteral("Gallery/a.png")), temporary);

    QCOMPARE(entries(folder.filePath(QStringLiteral("Gallery"))), QStringList{QStringLiteral("a.png")});
    QCOMPARE(entries(folder.filePath(QStringLiteral("Gallery.uploads"))), QStringList());
    QCOMPARE(readTestFile(folder.filePath(QStringLiteral("Gallery/a.png"))), QByteArray("image"));
}

void TestUploadFiles::moveIntoPlaceNeverReplaces_data()
{
    QTest::addColumn<bool>("danglingLink");
    QTest::newRow("file at the destination") << false;
    QTest::newRow("dangling symbolic link at the destination") << true;
}

void TestUploadFiles::moveIntoPlaceNeverReplaces()
{
    QFETCH(bool, danglingLink);
    QTemporaryDir folder;
    QTemporaryDir outside;
    const QString destination = folder.filePath(QStringLiteral("a.png"));
    const QString linkTarget = outside.filePath(QStringLiteral("victim"));
    if (danglingLink)
        QVERIFY(QFile::link(linkTarget, destination));
    else
        writeTestFile(destination, "older image");
    const QString temporary = folder.filePath(QStringLiteral(".a.png.upload"));
    writeTestFile(temporary, "new image");

    try {
        moveIntoPlace(destination, temporary);
        QFAIL("the destination was replaced");
    } catch (const UploadError &error) {
        QCOMPARE(error.code(), QStringLiteral("WRITE_FAILED"));
        QCOMPARE(error.message(),
                 QStringLiteral("Destination already exists: ") + QFileInfo(destination).fileName());
    }

    QCOMPARE(readTestFile(temporary), QByteArray("new image"));
    if (danglingLink)
        QVERIFY(!QFileInfo::exists(linkTarget));
    else
        QCOMPARE(readTestFile(destination), QByteArray("older image"));
}

void TestUploadFiles::renameKeepsAFileThatAppearedFirst()
{
    // The file appears after moveIntoPlace looked and before it renames.
    QTemporaryDir folder;
    writeTestFile(folder.filePath(QStringLiteral("a.png")), "older image");
    writeTestFile(folder.filePath(QStringLiteral("tmp")), "new image");

    const RenameOutcome outcome =
        renameNoReplace(folder.filePath(QStringLiteral("tmp")), folder.filePath("a.png"));

    QCOMPARE(outcome.result, RenameOutcome::DestinationExists);
    QCOMPARE(readTestFile(folder.filePath(QStringLiteral("a.png"))), QByteArray("older image"));
    QCOMPARE(readTestFile(folder.filePath(QStringLiteral("tmp"))), QByteArray("new image"));
}

void TestUploadFiles::moveAcrossFileSystemsCopies()
{
    QTemporaryDir folder;
    QTemporaryDir other(QStringLiteral("/dev/shm/glintpane-XXXXXX"));
    if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(folder.path()).device())
        QSKIP("needs two file systems");
    const QString temporary = other.filePath(QStringLiteral(".a.png.upload"));
    const QByteArray image(3 * MiB + 1, 'p');
    writeTestFile(temporary, image);

    moveIntoPlace(folder.filePath(QStringLiteral("a.png")), temporary);

    QCOMPARE(readTestFile(folder.filePath(QStringLiteral("a.png"))), image);
    QVERIFY(!QFileInfo::exists(temporary));
}

// Only names of the temporary form, in the folder of unfinished uploads itself, go.
void TestUploadFiles::staleUploadFilesAreRemoved()
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString stale = hex + QLatin1Char('.') + hex + QStringLiteral(".uploading");
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("deeper")));
    const QStringList removed{stale, hex + QLatin1Char('.') + QString(hex).replace('0', 'f') + ".uploading"};
    const QStringList kept{
        QStringLiteral("a.png"), QStringLiteral("short.") + hex + QStringLiteral(".uploading"),
        stale + QStringLiteral(".keep"), QLatin1Char('.') + stale, QStringLiteral("deeper/") + stale};
    for (const QString &name : removed + kept)
        writeTestFile(folder.filePath(name), "bytes");
    // A link is not followed.
    writeTestFile(outside.filePath(QStringLiteral("target")), "bytes");
    const QString link =
        hex + QLatin1Char('.') + QString(hex).replace('1', 'e') + QStringLiteral(".uploading");
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("target")), folder.filePath(link)));

    QCOMPARE(removeStaleUploadFiles(folder.path()), 2);

    for (const QString &name : removed)
        QVERIFY2(!QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("target"))));
}

QTEST_GUILESS_MAIN(TestUploadFiles)
#include "tst_upload_files.moc"
