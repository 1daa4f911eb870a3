// The Gallery as a person meets it in the window: its thumbnails draw without a QML
// warning and cast their shadow, a drag of files shows the hint and a drop imports the
// images and selects the Gallery, thumbnails drag out into another program as files,
// a tile opens the viewer on the shown images, and the viewer's image flies from its
// thumbnail and back and slides on after a trash.
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/services/user_interface_services.h"
#include "core/texts/locale_settings.h"
#include "support/await_task.h"
#include "support/fake_user_interface_services.h"
#include "support/gallery_test_store.h"
#include "support/main_view_window.h"
#include "support/scoped_app_locale.h"
#include "support/test_files.h"
#include "ui/pages/image_viewer/image_viewer_model.h"
#include "ui/services/screen_services.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

const QDateTime Now = QDateTime::currentDateTimeUtc();

// The Gallery of a few images shown in a window at the screen's top left corner.
struct ShownGallery
{
    QTemporaryDir dir;
    QString folder = dir.filePath("Gallery");
    QList<GalleryItem> items;
    std::unique_ptr<Container> container;
    MainViewWindow view{true};

    explicit ShownGallery(const QStringList &names) : ShownGallery(itemsNamed(names)) {}

    explicit ShownGallery(QList<GalleryItem> shown) : items(std::move(shown))
    {
        const QList<QColor> colours{Qt::darkGreen, Qt::darkBlue, Qt::darkRed, Qt::darkYellow};
        for (qsizetype i = 0; i < items.size(); ++i)
            saveTestImage(folder + "/" + items.at(i).fileName, colours.at(i % colours.size()));
        container = galleryTestContainer(dir.path(), items, Now);
        view.window->setPosition(0, 0);
        view.window->resize(900, 700);
        view.window->show();
    }

    static QList<GalleryItem> itemsNamed(const QStringList &names)
    {
        QList<GalleryItem> made;
        for (qsizetype i = 0; i < names.size(); ++i)
            made.append(createGalleryItem(names.at(i), Now.addSecs(-i)));
        return made;
    }

    bool shown()
    {
        if (!QTest::qWaitForWindowExposed(view.window))
            return false;
        view.ui->gallery.attach(*container, folder, DeviceType::linux);
        view.ui->homeShell.selectHomeTab(1);
        return QTest::qWaitFor([this] {
            const QList<QQuickItem *> shown = thumbnails();
            return shown.size() == items.size() &&
                   std::all_of(shown.begin(), shown.end(), [](QQuickItem *image) {
                       return image->property("status").toInt() == 1 && image->opacity() == 1;
                   });
        });
    }

    // The thumbnails in the grid's order.
    QList<QQuickItem *> thumbnails() const
    {
        QList<QQuickItem *> found;
        QList<QQuickItem *> next{view.window->contentItem()};
        while (!next.isEmpty()) {
            QQuickItem *item = next.takeLast();
            // Hidden ones too: a thumbnail is see-through while the viewer's flight stands in for it.
            if (item->objectName() == QLatin1String("galleryThumbnail") && item->isVisible())
                found.append(item);
            next.append(item->childItems());
        }
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->parentItem()->property("index").toInt() < b->parentItem()->property("index").toInt();
        });
        return found;
    }
    QRectF sceneRect(QQuickItem *item) const
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    QPoint globalCentre(QQuickItem *item) const
    {
        return view.window->mapToGlobal(sceneRect(item).center().toPoint());
    }
    QString url(const QString &name) const { return QUrl::fromLocalFile(folder + "/" + name).toString(); }
};

int luminance(const QImage &image, QPointF at)
{
    return qGray(image.pixel(at.toPoint()));
}

// With pictures asked for: one of the viewer's flight half-way.
void saveFlightShot(const MainViewWindow &view, QQuickItem *hero, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("GLINTPANE_VIEW_SHOTS"))
        return;
    if (QTest::qWaitFor([hero] { return hero->property("progress").toReal() >= 0.5; }, 1000))
        saveViewShot(view, name, false);
}

bool near(const QRectF &a, const QRectF &b, qreal tolerance = 1.5)
{
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
           qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestGalleryView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }
    void cleanup() { ViewWarnings::verifyNone(); }

    void dropImportsAndTilesOpenTheViewer()
    {
        QTemporaryDir dir;
        const QString gallery = dir.filePath("Gallery");
        saveTestImage(gallery + "/shot.png", Qt::darkGreen);
        auto ui = std::make_shared<FakeUserInterfaceServices>();
        std::unique_ptr<Container> container = galleryTestContainer(
            dir.path(), {createGalleryItem("shot.png", Now)}, Now, {}, {uiServicesProvider.overrideWith(ui)});

        MainViewWindow view(true);
        view.window->resize(900, 700);
        view.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        view.ui->gallery.attach(*container, gallery, DeviceType::linux);
        view.ui->homeShell.selectHomeTab(1);
        QTRY_VERIFY(isShown(view.item("galleryThumbnail")));
        QTRY_COMPARE(view.item("galleryThumbnail")->property("status").toInt(), 1); // Image.Ready

        // A folder dragged over the window shows the hint; dropped, its images come in.
        saveTestImage(dir.filePath("drop/a.png"), Qt::red);
        saveTestImage(dir.filePath("drop/sub/b.jpg"), Qt::blue);
        writeTestFile(dir.filePath("drop/notes.txt"), "no image");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(dir.filePath("drop"))});
        const QPoint centre(450, 350);
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.window, &enter);
        QDragMoveEvent move(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.window, &move);
        QTRY_VERIFY(isShown(view.item("dropOverlay")));
        QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.window, &drop);
        QTRY_VERIFY(!isShown(view.item("dropOverlay")));
        QTRY_COMPARE(view.ui->gallery.shownCount(), 3);
        QVERIFY(QFile::exists(gallery + "/a.png") && QFile::exists(gallery + "/b.jpg"));
        QTRY_COMPARE(ui->requests,
                     (QStringList{"info: 2 images added to Gallery", "popToFirstRoute", "tab: gallery"}));
        saveViewShot(view, "gallery after drop");

        // A tile asks for the viewer on the shown list, at its place.
        QVERIFY(view.click("galleryThumbnail"));
        QTRY_COMPARE(ui->viewerArgs.size(), 1);
        QCOMPARE(ui->viewerArgs.first().items.size(), 3);
    }

    // A chip that has the keyboard focus keeps it while a new device's chip comes in
    // before it, and a key then chooses its view.
    void aFocusedChipKeepsTheFocus()
    {
        ShownGallery gallery(
            QList<GalleryItem>{createGalleryItem("own.png", Now),
                               createGalleryItem("desk.png", Now, QString("fd"), QString("Desk"))});
        QVERIFY(gallery.shown());
        MainViewWindow &view = gallery.view;
        QTRY_VERIFY(isShown(view.item("galleryChip0")));
        QPointer<QQuickItem> desk = view.item("galleryChip0")->childItems().value(0);
        QVERIFY(desk);
        desk->forceActiveFocus(Qt::TabFocusReason);

        saveTestImage(gallery.folder + "/studio.png", Qt::darkRed);
        AddGalleryItemAction add{createGalleryItem("studio.png", Now, QString("fs"), QString("Studio"))};
        awaitTask(gallery.container->dispatch(galleryProvider, std::move(add)));
        QTRY_COMPARE(view.item("galleryChip1"), desk ? desk->parentItem() : nullptr);
        QVERIFY(desk->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key_Space);
        QTRY_COMPARE(view.ui->gallery.view(), 1);
        QVERIFY(desk->hasActiveFocus());
        saveViewShot(view, "gallery chips");
    }

    // The shadow falls below a thumbnail (offset down): darker just under its bottom
    // edge than just over its top, and both darker than the page away from it.
    void thumbnailsCastAShadow()
    {
        ShownGallery gallery({"a.png"});
        QVERIFY(gallery.shown());
        const QRectF thumb = gallery.sceneRect(gallery.thumbnails().first());
        const QImage shot = gallery.view.window->grabWindow();
        const qreal x = thumb.center().x();
        const int below = luminance(shot, {x, thumb.bottom() + 3});
        const int above = luminance(shot, {x, thumb.top() - 3});
        const int away = luminance(shot, {x, thumb.bottom() + 60});
        QVERIFY2(below < above && above < away && below < away - 15,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(below).arg(above).arg(away)));
        saveViewShot(gallery.view, "thumbnail shadow");
    }

    // A thumbnail dragged into another program hands it the file's URL; in
    // multi-select the selected files go with it (a tile dragged unselected joins
    // them). Dropped back on the window, it imports nothing.
    void thumbnailsDragOutAsFiles_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<bool>("intoOther");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("one thumbnail") << QList<int>{} << 1 << true << QStringList{"b.png"};
        QTest::newRow("the selected thumbnails")
            << QList<int>{0, 2} << 2 << true << QStringList{"c.png", "a.png"};
        QTest::newRow("an unselected one joins the selection")
            << QList<int>{0} << 2 << true << QStringList{"c.png", "a.png"};
        QTest::newRow("dropped back on the window") << QList<int>{} << 0 << false << QStringList{};
    }
    void thumbnailsDragOutAsFiles()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, dragged);
        QFETCH(bool, intoOther);
        QFETCH(QStringList, received);
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool drives the pointer at the X level");
        QProcess target;
        target.start(GLINTPANE_DROP_TARGET, {"1000", "100", "400", "400"});
        QVERIFY(target.waitForReadyRead(10000));
        QCOMPARE(target.readLine().trimmed(), QByteArray("shown"));
        ShownGallery gallery({"a.png", "b.png", "c.png"});
        QVERIFY(gallery.shown());
        for (int index : selected)
            gallery.view.ui->gallery.longPressTile(index);
        QTRY_COMPARE(gallery.view.ui->gallery.selecting(), !selected.isEmpty());

        QList<QQuickItem *> thumbs = gallery.thumbnails();
        const QPoint from = gallery.globalCentre(thumbs.at(dragged));
        const QPoint to =
            intoOther ? QPoint(1200, 300) : gallery.globalCentre(thumbs.at(dragged == 0 ? 1 : 0));
        // Pressed, moved past the drag distance in steps, held over the target, released.
        QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                          "1"};
        for (int step = 1; step <= 12; ++step) {
            const QPoint at = from + (to - from) * step / 12;
            steps << "sleep"
                  << "0.05"
                  << "mousemove" << QString::number(at.x()) << QString::number(at.y());
        }
        steps << "sleep"
              << "0.3"
              << "mousemove" << QString::number(to.x() + 2) << QString::number(to.y() + 2) << "sleep"
              << "0.3"
              << "mouseup"
              << "1";
        // The drag runs its own event loop: a timer looks at the tile meanwhile.
        QQuickItem *tile = thumbs.at(dragged)->parentItem();
        bool halfSeen = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &watch, [&] {
            if (!halfSeen && tile->opacity() <= 0.5) {
                halfSeen = true;
                saveViewShot(gallery.view, QStringLiteral("drag out ") + QTest::currentDataTag(), false);
            }
        });
        watch.start(20);
        QProcess pointer;
        pointer.start("xdotool", steps);
        QVERIFY(pointer.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(pointer.state(), QProcess::NotRunning, 15000);
        // Half seen while it was dragged; the long press was a drag, not a selection.
        QVERIFY(halfSeen);
        QCOMPARE(gallery.view.ui->gallery.selecting(), !selected.isEmpty());
        QTRY_COMPARE(tile->opacity(), 1.0);

        QStringList urls;
        if (intoOther) {
            QTRY_VERIFY(target.canReadLine() && QByteArray(target.peek(4096)).contains("dropped"));
            while (target.canReadLine()) {
                const QString line = QString::fromUtf8(target.readLine().trimmed());
                if (line != QLatin1String("dropped"))
                    urls.append(line);
            }
        } else {
            QTest::qWait(300);
            QCOMPARE(target.readAll(), QByteArray());
        }
        QStringList expected;
        for (const QString &name : received)
            expected.append(gallery.url(name));
        QCOMPARE(urls, expected);
        // Nothing was imported into the Gallery.
        QCOMPARE(gallery.container->read(galleryProvider).size(), 3);
        QVERIFY(!isShown(gallery.view.item("dropOverlay")));
        target.kill();
        target.waitForFinished();
    }

    // The viewer's image flies from its thumbnail to where the page shows it while the
    // backdrop fades in; Move to Trash slides to the next image before the store
    // changes; closing flies the shown image back to its own thumbnail.
    void viewerFliesFromItsThumbnailAndBack()
    {
        // Outlives the window that shows it, whatever the outcome.
        std::unique_ptr<ImageViewerModel> viewer;
        ShownGallery gallery({"a.png", "b.png", "c.png"});
        QVERIFY(gallery.shown());
        const QList<QQuickItem *> thumbs = gallery.thumbnails();
        viewer = std::make_unique<ImageViewerModel>(
            ImageViewerArgs{.items = gallery.items, .initialIndex = 1}, gallery.folder,
            gallery.container.get(), &gallery.view.ui->services, nullptr);
        auto page =
            gallery.view.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                               ScreenServices::modelProperties(viewer.get()));
        QTRY_VERIFY(isShown(gallery.view.item("viewerHero")));
        QQuickItem *hero = gallery.view.item("viewerHero");
        QVERIFY2(near(hero->property("from").toRectF(), gallery.sceneRect(thumbs.at(1)), 0.5),
                 qPrintable(rectText(hero->property("from").toRectF())));
        // The thumbnail's place is empty while its image flies; the page below shows.
        QVERIFY(thumbs.at(1)->parentItem()->property("heroHidden").toBool());
        QVERIFY(isShown(gallery.view.item("galleryGrid")));
        saveFlightShot(gallery.view, hero, "viewer flight in mid-way");
        QTRY_VERIFY(!isShown(hero));
        QTRY_VERIFY(!isShown(gallery.view.item("galleryGrid")));
        QVERIFY(!thumbs.at(1)->parentItem()->property("heroHidden").toBool());
        // The picture of the page in view.
        QQuickItem *image = nullptr;
        QTRY_VERIFY((image = gallery.view.item("viewerPager")
                                 ->property("currentItem")
                                 .value<QQuickItem *>()
                                 ->findChild<QQuickItem *>("viewerImage")) &&
                    image->property("status").toInt() == 1);
        const QRectF painted = image->mapRectToScene(
            QRectF((image->width() - image->property("paintedWidth").toReal()) / 2,
                   (image->height() - image->property("paintedHeight").toReal()) / 2,
                   image->property("paintedWidth").toReal(), image->property("paintedHeight").toReal()));
        QVERIFY2(near(hero->property("to").toRectF(), painted, 2),
                 qPrintable(rectText(hero->property("to").toRectF()) + " / " + rectText(painted)));
        saveViewShot(gallery.view, "viewer open");

        QVERIFY(gallery.view.click("viewerTrash"));
        QObject *slide = gallery.view.item("viewerPager")->findChild<QObject *>("viewerSlide");
        QVERIFY(slide);
        QTRY_VERIFY(slide->property("running").toBool());
        QVERIFY(!gallery.container->read(galleryProvider).at(1).whenDeleted);
        saveViewShot(gallery.view, "viewer slide mid-way", false);
        QTRY_COMPARE(viewer->count(), 2);
        QCOMPARE(viewer->currentFileName(), QStringLiteral("c.png"));
        QVERIFY(gallery.container->read(galleryProvider).at(1).whenDeleted);
        QTRY_VERIFY(!slide->property("running").toBool());
        QTRY_VERIFY(gallery.view.ui->snackBars.isShown());

        // c.png is now the second thumbnail of the Gallery below.
        QTest::keyClick(gallery.view.window, Qt::Key_Escape);
        QTRY_VERIFY(isShown(hero));
        QVERIFY(hero->property("back").toBool());
        QTRY_VERIFY(isShown(gallery.view.item("galleryGrid")));
        const QList<QQuickItem *> left = gallery.thumbnails();
        QCOMPARE(left.size(), 2);
        QTRY_VERIFY(hero->property("progress").toReal() >= 0.5);
        QVERIFY2(near(hero->property("to").toRectF(), gallery.sceneRect(left.at(1)), 0.5),
                 qPrintable(rectText(hero->property("to").toRectF())));
        saveFlightShot(gallery.view, hero, "viewer flight back mid-way");
        QTRY_COMPARE(gallery.view.ui->navigator.depth(), 0);
        QVERIFY(!left.at(1)->parentItem()->property("heroHidden").toBool());
        awaitTask(std::move(page));
    }

    // With two of three trashed images ticked, Empty Now answered Cancel leaves the two
    // ticked, and the bar's Delete then removes those two alone.
    void emptyNowCancelledKeepsTheTicks()
    {
        QList<GalleryItem> trashed;
        for (int i = 0; i < 3; ++i)
            trashed.append(createGalleryItem(QStringLiteral("t%1.png").arg(i), Now.addSecs(-i))
                               .copyWith({.whenDeleted = Now.addSecs(-i)}));
        ShownGallery gallery(trashed);
        MainViewWindow &view = gallery.view;
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        view.ui->gallery.attach(*gallery.container, gallery.folder, DeviceType::linux);
        view.ui->homeShell.selectHomeTab(1);
        QTRY_VERIFY(isShown(view.item("galleryTrashChip")));
        QVERIFY(view.click("galleryTrashChip"));
        // In sight, each read from its file, before the files go.
        QTRY_VERIFY([&gallery] {
            const QList<QQuickItem *> shown = gallery.thumbnails();
            return shown.size() == 3 && std::all_of(shown.cbegin(), shown.cend(), [](QQuickItem *image) {
                       return image->property("status").toInt() == 1;
                   });
        }());
        QVERIFY(view.click("gallerySelect"));
        QTRY_VERIFY(isShown(view.item("selectionCount")));
        for (int index : {0, 2})
            QTest::mouseClick(view.window, Qt::LeftButton, {},
                              gallery.sceneRect(gallery.thumbnails().at(index)).center().toPoint());
        QTRY_COMPARE(view.item("selectionCount")->property("text").toString(), QStringLiteral("2"));

        QVERIFY(view.click("galleryEmptyNow"));
        QTRY_VERIFY(isShown(view.item("noButton")));
        QVERIFY(view.click("noButton"));
        QTRY_COMPARE(view.ui->navigator.depth(), 0);
        QVERIFY(view.ui->gallery.selecting());
        QCOMPARE(view.item("selectionCount")->property("text").toString(), QStringLiteral("2"));

        QVERIFY(view.click("selectionDelete"));
        QTRY_VERIFY(isShown(view.item("yesButton")));
        QVERIFY(view.click("yesButton"));
        QTRY_COMPARE(galleryFileNames(gallery.container->read(galleryProvider)), QStringList{"t1.png"});
        QVERIFY(QFile::exists(gallery.folder + "/t1.png"));
        QTRY_VERIFY(!view.ui->gallery.selecting());
    }

    // Paged on by a key while zoomed in, the viewer swipes again on the next, unzoomed
    // image; paged back, the zoomed one still holds the swipe.
    void aZoomedPageHoldsOnlyItsOwnSwipe()
    {
        std::unique_ptr<ImageViewerModel> viewer;
        ShownGallery gallery({"a.png", "b.png", "c.png"});
        QVERIFY(gallery.shown());
        MainViewWindow &view = gallery.view;
        QVERIFY(activateViewWindow(view.window));
        viewer = std::make_unique<ImageViewerModel>(ImageViewerArgs{.items = gallery.items}, gallery.folder,
                                                    gallery.container.get(), &view.ui->services, nullptr);
        auto page = view.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                               ScreenServices::modelProperties(viewer.get()));
        QTRY_VERIFY(isShown(view.item("viewerZoomIn")));
        QQuickItem *pager = view.item("viewerPager");
        QTRY_VERIFY(!isShown(view.item("viewerHero")) && pager->property("placed").toBool());

        QVERIFY(view.click("viewerZoomIn"));
        QTRY_VERIFY(!pager->property("interactive").toBool());
        // The click took the focus to the button; the keys still page.
        QTest::keyClick(view.window, Qt::Key_Right);
        QTRY_COMPARE(viewer->currentIndex(), 1);
        // At rest on the new page.
        QTRY_COMPARE(pager->property("contentX").toReal(),
                     pager->property("currentItem").value<QQuickItem *>()->x());

        // A swipe from right to left, in steps, shows the next image.
        const QPoint from(view.window->width() * 3 / 4, view.window->height() / 2);
        const QPoint to(view.window->width() / 8, from.y());
        QTest::mousePress(view.window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 12; ++step)
            QTest::mouseMove(view.window, from + (to - from) * step / 12, 10);
        QTest::mouseRelease(view.window, Qt::LeftButton, {}, to, 10);
        QTRY_VERIFY(!pager->property("moving").toBool());
        QTRY_COMPARE(viewer->currentIndex(), 2);
        QTRY_VERIFY(!pager->property("moving").toBool());

        QTest::keyClick(view.window, Qt::Key_Left);
        QTest::keyClick(view.window, Qt::Key_Left);
        QTRY_COMPARE(viewer->currentIndex(), 0);
        QTRY_VERIFY(!pager->property("interactive").toBool());
        view.ui->navigator.popToFirst();
        QTRY_COMPARE(view.ui->navigator.depth(), 0);
        awaitTask(std::move(page));
    }

    // The arrow keys page towards the arrow drawn on their side, right to left too.
    void arrowKeysFollowTheArrowsOnScreen_data() { addLayoutDirections(); }
    void arrowKeysFollowTheArrowsOnScreen()
    {
        QFETCH(bool, rightToLeft);
        const ScopedAppLocale language(rightToLeft ? AppLocale::ar : AppLocale::en);
        std::unique_ptr<ImageViewerModel> viewer;
        ShownGallery gallery({"a.png", "b.png", "c.png"});
        QVERIFY(gallery.shown());
        MainViewWindow &view = gallery.view;
        QVERIFY(activateViewWindow(view.window));
        viewer = std::make_unique<ImageViewerModel>(
            ImageViewerArgs{.items = gallery.items, .initialIndex = 1}, gallery.folder,
            gallery.container.get(), &view.ui->services, nullptr);
        auto page = view.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                               ScreenServices::modelProperties(viewer.get()));
        QTRY_VERIFY(isShown(view.item("viewerClose")) && !isShown(view.item("viewerHero")));
        QQuickItem *pager = view.item("viewerPager");
        QTRY_VERIFY(pager->property("placed").toBool());
        const bool nextOnTheLeft =
            gallery.sceneRect(view.item("viewerNext")).center().x() < view.window->width() / 2;
        QCOMPARE(nextOnTheLeft, rightToLeft);
        const Qt::Key towardsNext = nextOnTheLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key towardsPrevious = nextOnTheLeft ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(view.window, towardsNext);
        QTRY_COMPARE(viewer->currentIndex(), 2);
        QTest::keyClick(view.window, towardsPrevious);
        QTest::keyClick(view.window, towardsPrevious);
        QTRY_COMPARE(viewer->currentIndex(), 0);
        view.ui->navigator.popToFirst();
        QTRY_COMPARE(view.ui->navigator.depth(), 0);
        awaitTask(std::move(page));
    }

    // The editor's crop comes out at the size its frame showed: after a drag of one
    // corner (the opposite corner staying put), and for a square of a turned image.
    void cropGivesTheFramesSize_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<int>("aspect");
        QTest::addColumn<int>("corner");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("top-left corner") << 0 << 0 << 0 << QPoint(130, 70) << QSize();
        QTest::newRow("bottom-right corner of a turned image") << 1 << 0 << 3 << QPoint(-40, -120) << QSize();
        QTest::newRow("square of a turned image") << 1 << 1 << -1 << QPoint() << QSize(1080, 1080);
    }
    void cropGivesTheFramesSize()
    {
        QFETCH(int, turns);
        QFETCH(int, aspect);
        QFETCH(int, corner);
        QFETCH(QPoint, drag);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString gallery = dir.filePath("Gallery");
        QDir().mkpath(gallery);
        QImage wide(1920, 1080, QImage::Format_RGB32);
        wide.fill(Qt::darkBlue);
        QVERIFY(wide.save(gallery + "/wide.png"));
        const GalleryItem item = createGalleryItem("wide.png", Now);
        std::unique_ptr<Container> container = galleryTestContainer(dir.path(), {item}, Now);

        MainViewWindow view(true);
        view.window->resize(1000, 760);
        view.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.window));
        auto *viewer = new ImageViewerModel(ImageViewerArgs{.items = {item}}, gallery, container.get(),
                                            &view.ui->services, nullptr);
        auto page = view.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                               ScreenServices::modelProperties(viewer));
        QTRY_VERIFY(isShown(view.item("viewerEdit")));
        QVERIFY(view.click("viewerEdit"));
        QTRY_VERIFY(isShown(view.item("editorCrop")));
        for (int i = 0; i < turns; ++i)
            QVERIFY(view.click("editorRotate"));
        QVERIFY(view.click("editorAspect" + QString::number(aspect)));
        QQuickItem *crop = view.item("editorCrop");
        QQuickItem *box = crop->parentItem();
        QTRY_VERIFY(box->width() > 0 && box->height() > 0);
        const QRectF before(crop->x(), crop->y(), crop->width(), crop->height());

        if (corner >= 0) {
            QQuickItem *handle = view.item("editorCorner" + QString::number(corner));
            QVERIFY(handle);
            const QPoint from =
                handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
            QTest::mousePress(view.window, Qt::LeftButton, {}, from);
            for (int step = 1; step <= 10; ++step)
                QTest::mouseMove(view.window, from + drag * step / 10);
            QTest::mouseRelease(view.window, Qt::LeftButton, {}, from + drag);
            // Only that corner moved.
            const QRectF after(crop->x(), crop->y(), crop->width(), crop->height());
            const QPointF still = corner == 0 ? after.bottomRight() : after.topLeft();
            const QPointF stillBefore = corner == 0 ? before.bottomRight() : before.topLeft();
            QVERIFY2(qAbs(still.x() - stillBefore.x()) < 0.5 && qAbs(still.y() - stillBefore.y()) < 0.5,
                     qPrintable(QStringLiteral("%1,%2").arg(still.x()).arg(still.y())));
            QVERIFY(after.width() < before.width() && after.height() < before.height());
        }
        const QSize turned = turns % 2 ? QSize(1080, 1920) : QSize(1920, 1080);
        const QSize shown(qRound(crop->width() / box->width() * turned.width()),
                          qRound(crop->height() / box->height() * turned.height()));
        if (!expected.isValid())
            expected = shown;
        QCOMPARE(shown, expected);
        saveViewShot(view, QStringLiteral("crop ") + QString::fromLatin1(QTest::currentDataTag()));

        QVERIFY(view.click("editorDone"));
        // While the file is written the page shows the edit from memory (a picture only:
        // the write may be done before the page has drawn it).
        const auto heldShown = [&view] {
            QQuickItem *image = view.item("viewerPager")
                                    ->property("currentItem")
                                    .value<QQuickItem *>()
                                    ->findChild<QQuickItem *>("viewerImage");
            return image->property("source").toString().contains("/held/") &&
                   image->property("status").toInt() == 1;
        };
        if (QTest::qWaitFor([&] { return !viewer->busy() || heldShown(); }) && viewer->busy())
            saveViewShot(view,
                         QStringLiteral("edit while written ") + QString::fromLatin1(QTest::currentDataTag()),
                         false);
        QTRY_VERIFY(!viewer->busy());
        QTRY_COMPARE(container->read(galleryProvider).first().version, 1);
        const QSize written = QImageReader(gallery + "/wide.png").size();
        QVERIFY2(qAbs(written.width() - expected.width()) <= 1 &&
                     qAbs(written.height() - expected.height()) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(written.width()).arg(written.height())));
        if (aspect == 1)
            QCOMPARE(written, expected);
        view.ui->navigator.popToFirst();
        QTRY_COMPARE(view.ui->navigator.depth(), 0);
        awaitTask(std::move(page));
        delete viewer;
    }
};

QTEST_MAIN(TestGalleryView)
#include "tst_gallery_view.moc"
