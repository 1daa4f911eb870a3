// The image viewer's actions against the store and the files: where the viewer goes
// after a trash, restore or delete, undo, the close message of the last item, edits
// that bump the version, and lists it must survive (empty, index past the end).
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_provider.h"
#include "core/persistence/persistence_provider.h"
#include "core/persistence/persistence_service.h"
#include "support/await_task.h"
#include "support/gallery_test_store.h"
#include "support/test_files.h"
#include "ui/pages/image_viewer/file_details_model.h"
#include "ui/pages/image_viewer/image_viewer_model.h"
#include "ui/services/app_navigator.h"
#include "ui/services/screen_services.h"
#include "ui/services/snack_bar_host.h"
#include "ui/services/view_texts.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime Now(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);

} // namespace

class TestImageViewerModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Container> m_container;
    AppNavigator m_navigator{nullptr};
    SnackBarHost m_snackBars{nullptr};
    ViewTexts m_texts{nullptr};
    ScreenServices m_services{m_navigator, m_snackBars, m_texts};
    QList<GalleryItem> m_items;

    QString gallery() const { return m_dir->filePath(QStringLiteral("Gallery")); }
    QList<GalleryItem> stored() { return m_container->read(galleryProvider); }

    // A store with one image file per name; trashed names are in the Trash.
    void openGallery(const QStringList &names, const QStringList &trashed = {})
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_items.clear();
        for (const QString &name : names) {
            QImage image(8, 4, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            writeTestFile(gallery() + "/" + name, {});
            QVERIFY(image.save(gallery() + "/" + name));
            GalleryItem item = createGalleryItem(name, Now);
            if (trashed.contains(name))
                item.whenDeleted = Now;
            m_items.append(item);
        }
        m_container = galleryTestContainer(m_dir->path(), m_items, Now);
    }

    std::unique_ptr<ImageViewerModel> viewer(int initialIndex)
    {
        return std::make_unique<ImageViewerModel>(ImageViewerArgs{m_items, initialIndex, {}}, gallery(),
                                                  m_container.get(), &m_services, nullptr);
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void survivesListsWithoutThatImage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("initialIndex");
        QTest::addColumn<int>("shown");
        QTest::newRow("empty") << 0 << 0 << 0;
        QTest::newRow("empty, index 3") << 0 << 3 << 0;
        QTest::newRow("past the end") << 2 << 5 << 1;
        QTest::newRow("before the start") << 2 << -1 << 0;
    }

    void survivesListsWithoutThatImage()
    {
        QFETCH(int, count);
        QFETCH(int, initialIndex);
        QFETCH(int, shown);
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("%1.png").arg(i));
        openGallery(names);
        auto model = viewer(initialIndex);
        QCOMPARE(model->currentIndex(), shown);
        QCOMPARE(model->rowCount(), count);
        QCOMPARE(model->title().isEmpty(), count == 0);
        if (count == 0) {
            // Actions on nothing do nothing: no dialog, no message.
            model->moveCurrentToTrash();
            model->deleteCurrentPermanently();
            settle();
            QCOMPARE(m_navigator.depth(), 0);
            QVERIFY(!m_snackBars.isShown());
        }
    }

    void trashingMovesOnAndUndoPutsItBack_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("middle of three: the next one") << 1 << 1 << "c.png";
        QTest::newRow("last of three: the one before") << 2 << 1 << "b.png";
        QTest::newRow("first of three") << 0 << 0 << "b.png";
    }

    void trashingMovesOnAndUndoPutsItBack()
    {
        QFETCH(int, index);
        QFETCH(int, after);
        QFETCH(QString, shownAfter);
        openGallery({"a.png", "b.png", "c.png"});
        auto model = viewer(index);
        const QString trashed = model->currentFileName();
        model->moveCurrentToTrash();
        settle();
        QCOMPARE(model->count(), 2);
        QCOMPARE(model->currentIndex(), after);
        QCOMPARE(model->currentFileName(), shownAfter);
        QVERIFY(stored().at(index).whenDeleted.has_value());
        QVERIFY(QFile::exists(gallery() + "/" + trashed));
        QCOMPARE(m_snackBars.message(), QStringLiteral("Moved to Trash"));
        QCOMPARE(m_snackBars.actionLabel(), QStringLiteral("Undo"));

        m_snackBars.triggerAction();
        settle();
        QCOMPARE(model->count(), 3);
        QCOMPARE(model->currentIndex(), index);
        QCOMPARE(model->currentFileName(), trashed);
        QCOMPARE(stored().at(index).whenDeleted, std::nullopt);
        QCOMPARE(m_snackBars.message(), QStringLiteral("Restored"));
        // Nothing left to undo.
        QVERIFY(!awaitTask(model->undoLastTrash()));
    }

    void lastItemClosesTheViewerWithItsMessage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("inTrash");
        QTest::addColumn<QString>("message");
        QTest::newRow("trash") << "trash" << false << "Moved to Trash";
        QTest::newRow("restore") << "restore" << true << "Restored";
        QTest::newRow("delete") << "delete" << true << "Deleted permanently";
    }

    void lastItemClosesTheViewerWithItsMessage()
    {
        QFETCH(QString, action);
        QFETCH(bool, inTrash);
        QFETCH(QString, message);
        openGallery({"only.png"}, inTrash ? QStringList{"only.png"} : QStringList{});
        auto model = viewer(0);
        QSignalSpy closed(model.get(), &ImageViewerModel::closeRequested);
        if (action == "trash")
            model->moveCurrentToTrash();
        else if (action == "restore")
            model->restoreCurrent();
        else {
            model->deleteCurrentPermanently();
            QCOMPARE(m_navigator.top()->properties().value("message").toString(),
                     QStringLiteral("File: only.png"));
            m_navigator.pop(true);
        }
        settle();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.first().first().toString(), message);
        QCOMPARE(stored().isEmpty(), action == "delete");
        QCOMPARE(QFile::exists(gallery() + "/only.png"), action != "delete");
    }

    void daysLeftOfATrashItem()
    {
        openGallery({"t.png"}, {"t.png"});
        m_items[0].whenDeleted = QDateTime::currentDateTimeUtc().addDays(-3);
        auto model = viewer(0);
        QCOMPARE(model->daysLeftText(), QStringLiteral("27 days left until permanently deleted"));
    }

    void editWritesTheFileAndBumpsTheVersion()
    {
        openGallery({"a.png", "b.bmp"});
        auto model = viewer(1);
        model->saveEdit(1, false, false, QRectF(0, 0, 1, 0.5));
        QTRY_VERIFY(!model->busy());
        settle();
        const GalleryItem edited = stored().at(1);
        QCOMPARE(edited.fileName, QStringLiteral("b.jpg"));
        QCOMPARE(edited.version, 1);
        QCOMPARE(edited.id, m_items.at(1).id);
        QVERIFY(!QFile::exists(gallery() + "/b.bmp"));
        QCOMPARE(QImageReader(gallery() + "/b.jpg").size(), QSize(4, 4));
        QCOMPARE(model->currentFileName(), QStringLiteral("b.jpg"));
        QCOMPARE(galleryFileNames(stored()), (QStringList{"a.png", "b.jpg"}));
    }

    void fileSizesAndDetails_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1536") << qint64(1536) << "2 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("2.45 MB") << qint64(2569012) << "2.5 MB";
        QTest::newRow("1073741824") << qint64(1073741824) << "1.0 GB";
    }

    void fileSizesAndDetails()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatFileSize(bytes), text);
    }

    void detailsOfAMissingFileKeepTheOtherRows()
    {
        openGallery({"gone.png"});
        QFile::remove(gallery() + "/gone.png");
        GalleryItem item = m_items.first();
        item.fingerprint = "ff";
        item.alias = "Old name";
        FileDetailsModel details(item, gallery(), m_container.get());
        awaitTask(details.loaded());
        QCOMPARE(details.detailsText(), QString());
        QCOMPARE(details.fileName(), QStringLiteral("gone.png"));
        QCOMPARE(details.sourceName(), QStringLiteral("Old name"));
        QVERIFY(!details.dateText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImageViewerModel)
#include "tst_image_viewer_model.moc"
