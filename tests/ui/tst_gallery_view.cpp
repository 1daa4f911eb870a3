// The Gallery as a person meets it in the window: its thumbnails draw without a QML
// warning, a drag of files shows the hint and a drop imports the images and selects
// the Gallery, and a tile opens the viewer on the shown images.
#include "capture/gallery/gallery_item_factory.h"
#include "core/services/user_interface_services_provider.h"
#include "support/fake_user_interface_services.h"
#include "support/gallery_test_store.h"
#include "support/main_view_window.h"
#include "support/test_files.h"

#include <QDir>
#include <QImage>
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
};

QTEST_MAIN(TestGalleryView)
#include "tst_gallery_view.moc"
