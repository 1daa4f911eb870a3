// The Gallery's list changes only through its actions, is written whole after every
// change, and takes files with it only where that loses nothing.

#include "capture/files/file_errors.h"
#include "capture/files/upload_temp_files.h"
#include "capture/gallery/add_files_to_gallery_action.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_item_path.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/gallery/purge_expired_trash.h"
#include "capture/gallery/reserve_capture_file.h"
#include "capture/gallery/thumbnail_cache.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/settings_store_error.h"
#include "support/await_task.h"
#include "support/record_printing.h"
#include "support/test_files.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Glintpane;

namespace {

const QDateTime Now(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);
constexpr qint64 Day = 24 * 3600;

GalleryItem item(const QString &fileName, std::optional<QDateTime> whenDeleted = std::nullopt)
{
    return createGalleryItem(fileName, Now.addSecs(-Day)).copyWith({.whenDeleted = whenDeleted});
}

QStringList fileNames(const QList<GalleryItem> &items)
{
    QStringList names;
    for (const GalleryItem &each : items)
        names.append(each.fileName);
    return names;
}

GalleryItemPredicate named(const QString &fileName)
{
    return [fileName](const GalleryItem &each) { return each.fileName == fileName; };
}

} // namespace

class TestGalleryStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Container> m_container;

    QString storePath() const { return m_dir->filePath(QStringLiteral("settings.json")); }
    QString gallery() const { return m_dir->filePath(QStringLiteral("Gallery")); }
    QString galleryFile(const QString &name) const { return gallery() + QLatin1Char('/') + name; }

    // The list as the store file holds it, read by a new service.
    QList<GalleryItem> stored() const
    {
        return PersistenceService(std::make_unique<SettingsStore>(storePath()), gallery(), false)
            .getGalleryItems();
    }

    void openGallery(const QList<GalleryItem> &storedItems = {})
    {
        m_container.reset();
        auto service = std::make_shared<PersistenceService>(std::make_unique<SettingsStore>(storePath()),
                                                            gallery(), false);
        if (!storedItems.isEmpty())
            service->setGalleryItems(storedItems);
        m_container = std::make_unique<Container>(QList<Override>{
            persistenceProvider.overrideWith(service),
            galleryProvider.overrideWith(
                [] { return std::make_unique<GalleryNotifier>([] { return Now; }); }),
        });
    }

    QList<GalleryItem> items() { return m_container->read(galleryProvider); }

    template <typename Action> void dispatch(Action action)
    {
        awaitTask(m_container->dispatch(galleryProvider, std::move(action)));
    }

    void import(AddFilesToGalleryAction action) { awaitTask(m_container->dispatchGlobal(std::move(action))); }

    // Saving replaces the store file by rename; a folder in its place makes that fail.
    void breakStore()
    {
        QVERIFY(QFile::remove(storePath()));
        QVERIFY(QDir().mkdir(storePath()));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        openGallery();
    }

    void firstStateIsTheStoredList()
    {
        const QList<GalleryItem> saved{item("b.png"), item("a.png", Now)};
        openGallery(saved);
        QCOMPARE(items(), saved);
    }

    void addPutsNewItemsInFrontAndReplacesById()
    {
        const GalleryItem first = item("a.png");
        dispatch(AddGalleryItemAction{first});
        dispatch(AddGalleryItemAction{item("b.png")});
        const GalleryItem edited = first.copyWith({.version = 1});
        dispatch(AddGalleryItemAction{edited});

        QCOMPARE(fileNames(items()), (QStringList{"b.png", "a.png"}));
        QCOMPARE(items().at(1), edited);
        QCOMPARE(stored(), items());
    }

    void addWritesTheThumbnailOfTheFile()
    {
        qputenv("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
        QVERIFY(QDir().mkpath(gallery()));
        QImage shot(1280, 720, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        QVERIFY(shot.save(galleryFile("shot.png")));
        QVERIFY(shot.save(galleryFile("trashed.png")));
        dispatch(AddGalleryItemAction{item("shot.png")});
        dispatch(AddGalleryItemAction{item("trashed.png", Now)});
        waitForBackgroundThumbnails();
        const ThumbnailCache cache;
        const QImage thumbnail(cache.thumbnailPath(galleryFile("shot.png"), 512));
        QCOMPARE(thumbnail.size(), QSize(512, 288));
        QCOMPARE(thumbnail.text("Thumb::URI"), ThumbnailCache::uriOf(galleryFile("shot.png")));
        QVERIFY(!QFileInfo::exists(cache.thumbnailPath(galleryFile("trashed.png"), 512)));
    }

    void trashAndRestore()
    {
        const QList<GalleryItem> saved{item("a.png"), item("b.png"), item("c.png")};
        openGallery(saved);
        writeTestFile(galleryFile("b.png"), "b");

        dispatch(TrashGalleryItemsAction{named("b.png"), Now});
        QCOMPARE(items().at(1).whenDeleted, std::optional(Now));
        QCOMPARE(items().at(0), saved.at(0));
        QCOMPARE(items().at(2), saved.at(2));
        QCOMPARE(stored(), items());
        QCOMPARE(readTestFile(galleryFile("b.png")), QByteArray("b")); // the Trash keeps the file

        dispatch(TrashGalleryItemsAction{named("b.png"), std::nullopt});
        QCOMPARE(items(), saved);
        QCOMPARE(stored(), saved);
    }

    void actionsThatChooseNothingWriteNothing()
    {
        openGallery({item("a.png")});
        const QList<GalleryItem> before = items();
        breakStore(); // any write would now fail the dispatch
        dispatch(TrashGalleryItemsAction{named("none.png"), Now});
        dispatch(TrashGalleryItemsAction{named("none.png"), std::nullopt});
        dispatch(DeleteGalleryItemsAction{named("none.png")});
        import(AddFilesToGalleryAction{gallery(), { m_dir->filePath("missing.png") }});
        QCOMPARE(items(), before);
    }

    void deleteRemovesItemsAndTheirFiles()
    {
        openGallery({item("a.png"), item("photos\\b.png", Now), item("gone.png", Now), item("c.png")});
        for (const char *name : {"a.png", "photos/b.png", "c.png"})
            writeTestFile(galleryFile(name), "bytes");

        dispatch(
            DeleteGalleryItemsAction{[](const GalleryItem &each) { return each.whenDeleted.has_value(); }});

        QCOMPARE(fileNames(items()), (QStringList{"a.png", "c.png"}));
        QCOMPARE(stored(), items());
        QVERIFY(!QFileInfo::exists(galleryFile("photos/b.png")));
        QVERIFY(QFileInfo::exists(galleryFile("a.png")));
        QVERIFY(QFileInfo::exists(galleryFile("c.png")));
    }

    void failedWriteKeepsItemsAndFiles()
    {
        openGallery({item("a.png", Now)});
        writeTestFile(galleryFile("a.png"), "bytes");
        const QList<GalleryItem> before = items();
        breakStore();

        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, dispatch(DeleteGalleryItemsAction{named("a.png")}));
        QVERIFY_THROWS_EXCEPTION(SettingsStoreError, dispatch(AddGalleryItemAction{item("b.png")}));

        QCOMPARE(items(), before);
        QCOMPARE(readTestFile(galleryFile("a.png")), QByteArray("bytes"));
    }

    void purgeDeletesOnlyExpiredTrash()
    {
        const QDateTime cutOff = Now.addSecs(-30 * Day);
        openGallery({item("expired.png", cutOff.addSecs(-1)), item("at-cut-off.png", cutOff),
                     item("recent.png", Now.addSecs(-29 * Day)), item("old-but-kept.png")});
        for (const GalleryItem &each : items())
            writeTestFile(galleryFile(each.fileName), "bytes");

        awaitTask(purgeExpiredTrash(*m_container));

        QCOMPARE(fileNames(items()), (QStringList{"at-cut-off.png", "recent.png", "old-but-kept.png"}));
        QVERIFY(!QFileInfo::exists(galleryFile("expired.png")));
        for (const GalleryItem &each : items())
            QVERIFY(QFileInfo::exists(galleryFile(each.fileName)));
    }

    void itemPaths_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("below"); // empty: refused

        // clang-format off
        QTest::newRow("plain name") << "a.png" << "a.png";
        QTest::newRow("sub-folder") << "photos\\2024\\a.png" << "photos/2024/a.png";
        QTest::newRow("forward slash") << "photos/a.png" << "photos/a.png";
        QTest::newRow("parent") << "..\\outside.png" << "";
        QTest::newRow("parent in the middle") << "a\\..\\..\\outside.png" << "";
        QTest::newRow("parent with a slash") << "a/../../outside.png" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("leading backslash") << "\\outside.png" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("current folder") << ".\\a.png" << "";
        QTest::newRow("empty segment") << "a\\\\b.png" << "";
        // clang-format on
    }

    void itemPaths()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, below);
        if (!below.isEmpty()) {
            QCOMPARE(galleryItemPath(gallery(), fileName), galleryFile(below));
            return;
        }
        QVERIFY_THROWS_EXCEPTION(FileSystemError, galleryItemPath(gallery(), fileName));
        QCOMPARE(galleryItemPaths(gallery(), {item(fileName), item("a.png")}),
                 QSet<QString>{galleryFile("a.png")});
    }

    void deleteNeverFollowsAnEscapingName()
    {
        const QString outside = m_dir->filePath(QStringLiteral("victim.png"));
        writeTestFile(outside, "not ours");
        openGallery({item("..\\victim.png", Now)});

        dispatch(DeleteGalleryItemsAction{named("..\\victim.png")});

        QCOMPARE(items(), QList<GalleryItem>());
        QCOMPARE(readTestFile(outside), QByteArray("not ours"));
    }

    void importCopiesFilesInPathOrder()
    {
        const GalleryItem existing = item("old.png");
        openGallery({existing});
        const QStringList paths{m_dir->filePath("in/photo.png"), m_dir->filePath("in/missing.png"),
                                m_dir->filePath("other/photo.png")};
        writeTestFile(paths.at(0), "first");
        writeTestFile(paths.at(2), "second");

        import(AddFilesToGalleryAction{gallery(), paths});

        QCOMPARE(fileNames(items()), (QStringList{"photo.png", "photo-2.png", "old.png"}));
        QCOMPARE(items().at(0).timestamp, Now);
        QCOMPARE(items().at(1).timestamp, Now);
        QCOMPARE(items().at(0).fingerprint, std::nullopt);
        QCOMPARE(stored(), items());
        QCOMPARE(readTestFile(galleryFile("photo.png")), QByteArray("first"));
        QCOMPARE(readTestFile(galleryFile("photo-2.png")), QByteArray("second"));
        QCOMPARE(readTestFile(paths.at(0)), QByteArray("first")); // copied, not moved
        QCOMPARE(QDir(gallery()).entryList(QDir::Files), (QStringList{"photo-2.png", "photo.png"}));
    }

    // An import lands file by file: a file is listed as soon as it is in, while the
    // next one is still being copied, and that one has no name in the Gallery until its
    // copy is whole. (The second source is a pipe the test writes in two halves.)
    void importListsEachFileAsItLands()
    {
        const QStringList paths{m_dir->filePath("in/a.png"), m_dir->filePath("in/slow.png"),
                                m_dir->filePath("in/c.png")};
        writeTestFile(paths.at(0), "first");
        writeTestFile(paths.at(2), "third");
        QVERIFY(::mkfifo(QFile::encodeName(paths.at(1)).constData(), 0600) == 0);
        // However the test ends, the copy from the pipe ends too.
        struct PipeEnd
        {
            QString path;
            ~PipeEnd()
            {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        } end{paths.at(1)};

        QCoro::Task<void> importing = m_container->dispatchGlobal(AddFilesToGalleryAction{gallery(), paths});
        QVERIFY(waitUntil([&] { return fileNames(stored()) == QStringList{"a.png"}; }));

        QFile pipe(paths.at(1));
        QVERIFY(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(pipe.write("half of "), qint64(8));
        QTest::qWait(50);
        QCOMPARE(QDir(gallery()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
        QCOMPARE(pipe.write("a picture"), qint64(9));
        pipe.close();

        awaitTask(std::move(importing));
        QCOMPARE(fileNames(items()), (QStringList{"a.png", "slow.png", "c.png"}));
        QCOMPARE(stored(), items());
        QCOMPARE(readTestFile(galleryFile("slow.png")), QByteArray("half of a picture"));
        QCOMPARE(QDir(uploadTempFolder(gallery())).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void importMovesWhenAsked()
    {
        const QString source = m_dir->filePath("shared/a.png");
        writeTestFile(source, "shared");
        import(AddFilesToGalleryAction{gallery(), {source}, true});
        QCOMPARE(fileNames(items()), QStringList{"a.png"});
        QCOMPARE(readTestFile(galleryFile("a.png")), QByteArray("shared"));
        QVERIFY(!QFileInfo::exists(source));
    }

    void newFilesNeverTakeAnItemsName()
    {
        // The item is in the Trash and its file was deleted by hand: the name stays its own.
        openGallery({item("a.png", Now)});
        const QString source = m_dir->filePath("in/a.png");
        writeTestFile(source, "new");
        import(AddFilesToGalleryAction{gallery(), { source }});
        QCOMPARE(fileNames(items()), (QStringList{"a-2.png", "a.png"}));
        QVERIFY(!QFileInfo::exists(galleryFile("a.png")));
    }

    void capturesGetNamesOfTheirOwn()
    {
        // The first name belongs to an item whose file is gone; the next capture in the
        // same second must not take the name just promised either. Nothing is created
        // in the folder, and a name given back is free again.
        const QDateTime time(QDate(2026, 3, 4), QTime(9, 5, 3));
        openGallery({item("Screenshot_2026-03-04_09.05.03.png", Now)});
        const auto first = std::make_unique<ReservedCaptureName>(*m_container, time);
        auto second = std::make_unique<ReservedCaptureName>(*m_container, time);
        QCOMPARE(first->path(), galleryFile("Screenshot_2026-03-04_09.05.03-2.png"));
        QCOMPARE(second->path(), galleryFile("Screenshot_2026-03-04_09.05.03-3.png"));
        QCOMPARE(QDir(gallery()).entryList(QDir::Files | QDir::Hidden), QStringList());
        second.reset();
        QCOMPARE(ReservedCaptureName(*m_container, time).path(),
                 galleryFile("Screenshot_2026-03-04_09.05.03-3.png"));
    }

    void pickerFilesAreNamedByTime()
    {
        const QDateTime local(QDate(2024, 5, 1), QTime(10, 0, 0));
        QCOMPARE(importedFileName("/cache/picker_123.JPG", "picker_", local),
                 QStringLiteral("IMG_2024-05-01_10.00.00.jpg"));
        QCOMPARE(importedFileName("C:\\in\\photo.JPG", "picker_", local), QStringLiteral("photo.JPG"));
        QCOMPARE(importedFileName("/in/picker_1.png", QString(), local), QStringLiteral("picker_1.png"));
    }

    void overlappingActionsKeepEveryChange()
    {
        const QString source = m_dir->filePath("in/dropped.png");
        writeTestFile(source, "dropped");
        const GalleryItem first = item("first.png");

        std::vector<QCoro::Task<void>> running;
        running.push_back(m_container->dispatch(galleryProvider, AddGalleryItemAction{first}));
        running.push_back(m_container->dispatchGlobal(AddFilesToGalleryAction{gallery(), {source}}));
        running.push_back(
            m_container->dispatch(galleryProvider, TrashGalleryItemsAction{named("first.png"), Now}));
        running.push_back(m_container->dispatch(galleryProvider, AddGalleryItemAction{item("second.png")}));
        for (QCoro::Task<void> &task : running)
            awaitTask(std::move(task));

        // The import's items go in front of the list as it is once its files are in place,
        // before or after the second item, whichever came first; nothing is lost.
        QStringList names = fileNames(items());
        QCOMPARE(names.takeLast(), QStringLiteral("first.png"));
        names.sort();
        QCOMPARE(names, (QStringList{"dropped.png", "second.png"}));
        QCOMPARE(items().last().whenDeleted, std::optional(Now));
        QCOMPARE(stored(), items());
    }

    void aLargeImportHoldsNoOtherChange()
    {
        // Two thousand files of one name, as from a drop of many camera folders.
        constexpr int Count = 2000;
        QStringList paths;
        for (int i = 0; i < Count; ++i) {
            paths.append(m_dir->filePath(QStringLiteral("in/%1/IMG.jpg").arg(i)));
            writeTestFile(paths.last(), QByteArray::number(i));
        }
        auto added = std::make_shared<QList<GalleryItem>>();
        QCoro::Task<void> importing =
            m_container->dispatchGlobal(AddFilesToGalleryAction{gallery(), paths, false, added});

        // A capture that arrives meanwhile is stored at once, not after the copies.
        const GalleryItem capture = item("Screenshot.png");
        QCoro::Task<void> storing = m_container->dispatch(galleryProvider, AddGalleryItemAction{capture});
        QVERIFY(storing.isReady());
        QCOMPARE(stored(), QList<GalleryItem>{capture});

        awaitTask(std::move(importing));
        QCOMPARE(added->size(), Count);
        QCOMPARE(items().size(), Count + 1);
        QCOMPARE(items().last(), capture);
        QCOMPARE(stored(), items());
        for (int i : {0, 1, 999, Count - 1}) {
            const QString name = i == 0 ? QStringLiteral("IMG.jpg") : QStringLiteral("IMG-%1.jpg").arg(i + 1);
            QCOMPARE(items().at(i).fileName, name);
            QCOMPARE(readTestFile(galleryFile(name)), QByteArray::number(i));
        }
    }
};

QTEST_GUILESS_MAIN(TestGalleryStore)
#include "tst_gallery_store.moc"
