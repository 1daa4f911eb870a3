// The image viewer's actions against the store and the files: where the viewer goes
// after a trash, restore or delete, undo, the close message of the last item, edits
// that bump the version, and lists it must survive (empty, index past the end).
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/texts/locale_settings.h"
#include "i18n/bundled_language_units.h"
#include "net/favorites/favorites_notifier.h"
#include "support/await_task.h"
#include "support/gallery_test_store.h"
#include "support/test_files.h"
#include "ui/pages/gallery/gallery_thumbnail_provider.h"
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
#include <QTimer>

using namespace Glintpane;

Q_DECLARE_METATYPE(AppLocale)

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

    // Runs a viewer action on the current item; a delete is confirmed. Gives the
    // confirmation's message (empty for the others).
    QString act(ImageViewerModel &model, const QString &action)
    {
        if (action == "trash") {
            model.moveCurrentToTrash();
        } else if (action == "restore") {
            model.restoreCurrent();
        } else {
            model.deleteCurrentPermanently();
            const QString message = m_navigator.top()->properties().value("message").toString();
            m_navigator.pop(true);
            return message;
        }
        return {};
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { BundledLanguageUnits::install(); }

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

    // With a view the pages slide first, and only then does the store change: to the
    // next image, or back to the one before when the last was removed. Undo keeps the
    // shown image in view and slides back to the restored one.
    void actionsSlideBeforeTheStoreChanges_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("slide");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("trash the middle one") << "trash" << 1 << 2 << "c.png";
        QTest::newRow("trash the last one") << "trash" << 2 << 1 << "b.png";
        QTest::newRow("restore the first one") << "restore" << 0 << 1 << "b.png";
        QTest::newRow("delete the middle one") << "delete" << 1 << 2 << "c.png";
    }
    void actionsSlideBeforeTheStoreChanges()
    {
        QFETCH(QString, action);
        QFETCH(int, index);
        QFETCH(int, slide);
        QFETCH(QString, shownAfter);
        const bool inTrash = action != "trash";
        openGallery({"a.png", "b.png", "c.png"},
                    inTrash ? QStringList{"a.png", "b.png", "c.png"} : QStringList{});
        auto model = viewer(index);
        const QString removed = model->currentFileName();
        // The view: each slide ends a moment later, on the page asked for.
        QList<int> slides;
        QList<QList<GalleryItem>> storeAtSlide;
        connect(model.get(), &ImageViewerModel::slideRequested, model.get(), [&](int to) {
            slides.append(to);
            storeAtSlide.append(stored());
            QTimer::singleShot(20, model.get(), [&model, to] {
                model->setCurrentIndex(to);
                model->finishSlide();
            });
        });
        act(*model, action);
        QTRY_COMPARE(model->count(), 2);
        QCOMPARE(slides, QList<int>{slide});
        QCOMPARE(storeAtSlide.first(), m_items);
        QCOMPARE(model->currentFileName(), shownAfter);
        QCOMPARE(model->currentIndex(), std::min(index, 1));
        if (action != "trash")
            return;
        settle();
        m_snackBars.triggerAction();
        QTRY_COMPARE(slides.size(), 2);
        // Inserted while the same image stays shown, then slid to.
        QCOMPARE(slides.last(), index);
        QTRY_COMPARE(model->currentFileName(), removed);
        QTRY_COMPARE(m_snackBars.message(), QStringLiteral("Restored"));
        QCOMPARE(model->count(), 3);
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
        QCOMPARE(act(*model, action), action == "delete" ? QStringLiteral("File: only.png") : QString());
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

    // The edited image is shown from memory while its file is written, then the page
    // shows the file again under its new version; nothing stays held.
    void editShowsTheResultFromMemoryWhileWriting()
    {
        openGallery({"a.png", "b.png"});
        auto model = viewer(1);
        QStringList sources;
        QList<QSize> heldSizes;
        connect(model.get(), &QAbstractItemModel::dataChanged, model.get(), [&](const QModelIndex &top) {
            if (top.row() != 1)
                return;
            const QUrl source = model->data(top, ImageViewerModel::SourceRole).toUrl();
            sources.append(source.toString());
            heldSizes.append(GalleryThumbnailProvider::heldImage(source).size());
        });
        model->saveEdit(1, false, false, QRectF(0, 0, 1, 0.5));
        QVERIFY(model->busy() && model->currentBusy());
        QTRY_VERIFY(!model->busy());
        QVERIFY2(sources.size() >= 2, qPrintable(sources.join(", ")));
        QVERIFY2(sources.first().startsWith(QStringLiteral("image://galleryimage/held/")),
                 qPrintable(sources.first()));
        // Turned a quarter (4 x 8), then the upper half.
        QCOMPARE(heldSizes.first(), QSize(4, 4));
        const QUrl after = model->data(model->index(1), ImageViewerModel::SourceRole).toUrl();
        QCOMPARE(after, GalleryThumbnailProvider::sourceFor(gallery() + "/b.png", 1,
                                                            GalleryThumbnailProvider::viewerProviderId));
        QVERIFY(GalleryThumbnailProvider::heldImage(QUrl(sources.first())).isNull());
    }

    // A failure on the editor's worker thread reaches the user as its own description.
    void failedEditTellsWhatFailed()
    {
        openGallery({"a.png"});
        writeTestFile(gallery() + "/a.png", "not an image");
        auto model = viewer(0);
        model->saveEdit(1, false, false, QRectF(0, 0, 1, 1));
        QTRY_VERIFY(!model->busy());
        QVERIFY(m_snackBars.isShown());
        QVERIFY(m_snackBars.isError());
        QVERIFY2(m_snackBars.message().startsWith(QStringLiteral("Could not read ")),
                 qPrintable(m_snackBars.message()));
        QCOMPARE(stored().at(0).version, 0);
    }

    void itemDateHasTheWholeYear_data()
    {
        QTest::addColumn<AppLocale>("language");
        QTest::addColumn<QString>("date");
        QTest::newRow("English") << AppLocale::en << "12/17/2026 ";
        QTest::newRow("German") << AppLocale::de << "17.12.2026 ";
        QTest::newRow("Japanese") << AppLocale::ja << "2026/12/17 ";
    }
    void itemDateHasTheWholeYear()
    {
        QFETCH(AppLocale, language);
        QFETCH(QString, date);
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(language));
        GalleryItem item = createGalleryItem(QStringLiteral("a.png"), Now);
        item.timestamp = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3), Qt::LocalTime).toUTC();
        const QString text = formatItemDate(item);
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en));
        QVERIFY2(text.startsWith(date), qPrintable(text));
    }

    // Escape or an arriving capture closes the viewer while the worker still edits: the
    // save still lands in the store, and the old file goes only once the item names the new.
    void editGoesOnAfterTheViewerCloses()
    {
        openGallery({"a.png", "b.bmp"});
        auto model = viewer(1);
        model->saveEdit(1, false, false, QRectF(0, 0, 1, 0.5));
        QVERIFY(model->busy());
        model.reset();
        QTRY_COMPARE(stored().at(1).version, 1);
        settle();
        QCOMPARE(galleryFileNames(stored()), (QStringList{"a.png", "b.jpg"}));
        QVERIFY(!QFile::exists(gallery() + "/b.bmp"));
        QCOMPARE(QImageReader(gallery() + "/b.jpg").size(), QSize(4, 4));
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
        FileDetailsModel details(item, gallery(), m_container->read(favoritesProvider));
        awaitTask(details.loaded());
        QCOMPARE(details.detailsText(), QString());
        QCOMPARE(details.fileName(), QStringLiteral("gone.png"));
        QCOMPARE(details.sourceName(), QStringLiteral("Old name"));
        QVERIFY(!details.dateText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImageViewerModel)
#include "tst_image_viewer_model.moc"
