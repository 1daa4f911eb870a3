// The Gallery as a person meets it in the window: its thumbnails draw without a QML
// warning, a drag of files shows the hint and a drop imports the images and selects
// the Gallery, and a tile opens the viewer on the shown images.
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_provider.h"
#include "core/services/user_interface_services_provider.h"
#include "support/await_task.h"
#include "support/fake_user_interface_services.h"
#include "support/gallery_test_store.h"
#include "support/main_view_window.h"
#include "support/test_files.h"
#include "ui/pages/image_viewer/image_viewer_model.h"
#include "ui/services/screen_services.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

const QDateTime Now = QDateTime::currentDateTimeUtc();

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
