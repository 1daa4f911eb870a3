// At start-up the Gallery folder and its list are brought into agreement: a whole file
// of ours that no item lists is listed again, a half file and a temporary file are
// removed, and everything else (a user's own files, items whose file is gone) stays.

#include "capture/files/upload_temp_files.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_reconciliation.h"
#include "core/persistence/persistence_service.h"

#include "support/gallery_test_store.h"
#include "support/png_bomb.h"
#include "support/test_files.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Glintpane;

namespace {

const QDateTime Now(QDate(2026, 3, 4), QTime(9, 5, 3), Qt::UTC);

// A whole picture in the format of its name, cut to `keep` bytes (all of it when -1,
// with 64 KiB of something else after it when -2).
void saveCutImage(const QString &path, qsizetype keep)
{
    saveTestImage(path, Qt::darkCyan);
    if (keep == -1)
        return;
    const QByteArray whole = readTestFile(path);
    writeTestFile(path, keep == -2 ? whole + QByteArray(64 * 1024, 'v') : whole.left(keep));
}

} // namespace

class TestGalleryReconciliation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString gallery() const { return m_dir->filePath(QStringLiteral("Gallery")); }
    QString file(const QString &relative) const { return gallery() + QLatin1Char('/') + relative; }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void eachFileByWhatItIs_data()
    {
        // The file's name below the Gallery, how much of a whole picture it holds (as
        // saveCutImage; a text when `bytes` is given), whether an item lists it, and what
        // becomes of it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<qsizetype>("keep");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("listedBefore");
        QTest::addColumn<QString>("outcome"); // relisted, removed, untouched

        QTest::newRow("whole PNG, unlisted")
            << "Screenshot_2026-03-04_09.05.03.png" << qsizetype(-1) << QByteArray() << false << "relisted";
        QTest::newRow("whole JPEG, unlisted")
            << "photo.jpg" << qsizetype(-1) << QByteArray() << false << "relisted";
        QTest::newRow("received into a sub-folder")
            << "photos/a.png" << qsizetype(-1) << QByteArray() << false << "relisted";
        QTest::newRow("whole PNG, listed") << "a.png" << qsizetype(-1) << QByteArray() << true << "untouched";
        QTest::newRow("empty reservation")
            << "Screenshot_2026-03-04_09.05.04.png" << qsizetype(0) << QByteArray() << false << "removed";
        QTest::newRow("PNG cut short")
            << "copied.png" << qsizetype(400) << QByteArray() << false << "removed";
        QTest::newRow("JPEG cut short")
            << "copied.jpg" << qsizetype(300) << QByteArray() << false << "removed";
        QTest::newRow("a PNG's header alone")
            << "cut.png" << qsizetype(33) << QByteArray() << false << "removed";
        QTest::newRow("listed half file")
            << "listed.png" << qsizetype(400) << QByteArray() << true << "untouched";
        QTest::newRow("unfinished upload in the folder")
            << ".a.png.0123456789abcdef0123456789abcdef.fedcba9876543210fedcba9876543210.uploading"
            << qsizetype(-1) << QByteArray("partial") << false << "removed";
        QTest::newRow("a user's text")
            << "notes.txt" << qsizetype(-1) << QByteArray("mine") << false << "untouched";
        QTest::newRow("a name the Gallery never gives")
            << "a:b.png" << qsizetype(-1) << QByteArray() << false << "untouched";
        QTest::newRow("PNG with bytes after its end")
            << "tagged.png" << qsizetype(-2) << QByteArray() << false << "relisted";
        QTest::newRow("JPEG with a video after its end")
            << "motion.jpg" << qsizetype(-2) << QByteArray() << false << "relisted";
        QTest::newRow("a picture too large to decode")
            << "panorama.png" << qsizetype(-1) << pngBomb(20000, 20000, Qt::white) << false << "untouched";
        QTest::newRow("a picture no reader knows")
            << "photo.heic" << qsizetype(-1) << QByteArray("ftypheic") << false << "relisted";
    }

    void eachFileByWhatItIs()
    {
        QFETCH(QString, name);
        QFETCH(qsizetype, keep);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, listedBefore);
        QFETCH(QString, outcome);

        if (bytes.isEmpty())
            saveCutImage(file(name), keep);
        else
            writeTestFile(file(name), bytes);
        const QByteArray before = readTestFile(file(name));
        QList<GalleryItem> items{createGalleryItem(QStringLiteral("gone.png"), Now)};
        if (listedBefore)
            items.append(createGalleryItem(name, Now));

        const GalleryReconciliation found = reconcileGalleryFolder(gallery(), items);

        if (outcome == QLatin1String("relisted")) {
            QCOMPARE(found.relisted.size(), 1);
            const GalleryItem &item = found.relisted.first();
            QCOMPARE(item.fileName, QDir::toNativeSeparators(name));
            QCOMPARE(item.timestamp, QFileInfo(file(name)).lastModified().toUTC());
            QVERIFY(!item.fingerprint && !item.alias && !item.whenDeleted);
            QCOMPARE(item.id.size(), 32);
        } else {
            QVERIFY(found.relisted.isEmpty());
        }
        QCOMPARE(QFileInfo::exists(file(name)), outcome != QLatin1String("removed"));
        QCOMPARE(found.removed,
                 outcome == QLatin1String("removed") ? QStringList{file(name)} : QStringList{});
        if (outcome != QLatin1String("removed"))
            QCOMPARE(readTestFile(file(name)), before);
    }

    void linksAreNeverFollowedNorRemoved()
    {
        const QString outside = m_dir->filePath(QStringLiteral("elsewhere/cut.png"));
        saveCutImage(outside, 100);
        saveCutImage(m_dir->filePath(QStringLiteral("elsewhere/whole.png")), -1);
        QVERIFY(QDir().mkpath(gallery()));
        QVERIFY(QFile::link(outside, file(QStringLiteral("link.png"))));
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")), file(QStringLiteral("folder"))));

        const GalleryReconciliation found = reconcileGalleryFolder(gallery(), {});
        QVERIFY(found.relisted.isEmpty());
        QVERIFY(found.removed.isEmpty());
        QVERIFY(QFileInfo::exists(outside));
    }

    void storedListGetsTheWholeFilesInFrontNewestFirst()
    {
        const GalleryItem listed = createGalleryItem(QStringLiteral("listed.png"), Now);
        const GalleryItem missing = createGalleryItem(QStringLiteral("missing.png"), Now);
        saveCutImage(file(QStringLiteral("listed.png")), -1);
        saveCutImage(file(QStringLiteral("older.png")), -1);
        saveCutImage(file(QStringLiteral("newer.png")), -1);
        QFile older(file(QStringLiteral("older.png")));
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        older.close();
        saveCutImage(file(QStringLiteral("half.png")), 200);
        const QString landing = landingTempPath(uploadTempFolder(gallery()));
        writeTestFile(landing, "part of an import");
        const QString upload = uploadTempPath(uploadTempFolder(gallery()), QString(32, QLatin1Char('a')));
        writeTestFile(upload, "part of an upload");

        // A first start of the container holds the list as the store has it then.
        std::unique_ptr<Container> before = galleryTestContainer(m_dir->path(), {listed, missing}, Now);
        const std::shared_ptr<PersistenceService> persistence = before->read(persistenceProvider);
        QCoro::waitFor(reconcileStoredGallery(persistence));

        QCOMPARE(galleryFileNames(persistence->getGalleryItems()),
                 (QStringList{"newer.png", "older.png", "listed.png", "missing.png"}));
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("half.png"))));
        QVERIFY(!QFileInfo::exists(landing));
        // Uploads are the server's to sweep, before it starts.
        QVERIFY(QFileInfo::exists(upload));

        // A second start finds nothing more to do.
        QCoro::waitFor(reconcileStoredGallery(persistence));
        QCOMPARE(persistence->getGalleryItems().size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestGalleryReconciliation)
#include "tst_gallery_reconciliation.moc"
