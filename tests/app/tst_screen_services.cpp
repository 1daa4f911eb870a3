// The pages that the networking and the captures open through the user interface
// services, in the real window: the pairing request page answers once whichever way
// it closes and saves what the user approved; the image viewer pages through the
// images it was given. Any QML warning fails the test. With GLINTPANE_VIEW_SHOTS set
// to a folder the pages are also saved as pictures there.
#include <QTest>

#include "app/screen_user_interface_services.h"
#include "capture/gallery/gallery_actions.h"
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "capture/transfer/capture_arrival.h"
#include "core/settings/settings_notifier.h"
#include "core/texts/locale_settings.h"
#include "net/pairing/look_alike_device.h"
#include "support/await_task.h"
#include "support/gallery_test_store.h"
#include "support/main_view_window.h"

#include <QAccessible>
#include <QCoroTimer>
#include <QDir>
#include <QImage>
#include <QQmlProperty>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <stdexcept>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

Q_DECLARE_METATYPE(ThemeMode)

namespace {

QCoro::Task<void> recordSave(QList<FavoriteDevice> &saved, FavoriteDevice device)
{
    saved.append(std::move(device));
    co_return;
}

QCoro::Task<void> recordRestore(QList<std::optional<FavoriteDevice>> &restored,
                                std::optional<FavoriteDevice> earlier)
{
    restored.append(std::move(earlier));
    co_return;
}

QCoro::Task<void> failSave(FavoriteDevice)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error("Saving the settings failed");
}

// The entry that the server prepares for a requester saved before with an edited
// name, capture not allowed and hidden.
FavoriteDevice candidate()
{
    FavoriteDevice device;
    device.id = QStringLiteral("1f0a7c2e9b3d11efb2a10242ac120002");
    device.fingerprint = QString(40, QLatin1Char('a'));
    device.ip = QStringLiteral("192.168.1.20");
    device.port = 41283;
    device.alias = QStringLiteral("Office PC");
    device.deviceType = DeviceType::windows;
    device.pairId = QStringLiteral("9c1d7f60b3a211ef8e2f0242ac120002");
    device.allowCapture = false;
    device.hideDevice = true;
    device.editedAlias = QStringLiteral("Work laptop");
    return device;
}

} // namespace

class TstScreenServices : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        MainViewWindow view{true};
        QTemporaryDir gallery;
        ScreenUserInterfaceServices services{*view.ui, view.window, gallery.path()};
        QList<FavoriteDevice> saved;
        QList<bool> answers;
        // Whether a request still waits for the answer.
        bool requestWaits = true;
        std::optional<FavoriteDevice> earlier;
        QList<std::optional<FavoriteDevice>> restored;
        // The saved devices that a requester's name is compared with.
        QList<FavoriteDevice> others;
        std::shared_ptr<OneAnswerChannel> request = std::make_shared<OneAnswerChannel>();

        Fixture()
        {
            services.setPairingOperations(PairingOperations{
                .saveFavorite =
                    [this](FavoriteDevice device) { return recordSave(saved, std::move(device)); },
                .respondToPairRequest =
                    [this](bool approved) {
                        answers.append(approved);
                        return requestWaits;
                    },
                .savedFavorite = [this](const QString &) { return earlier; },
                .restoreFavorite =
                    [this](QString, std::optional<FavoriteDevice> previous) {
                        return recordRestore(restored, std::move(previous));
                    },
                .lookAlike =
                    [this](const QString &name, const QString &fingerprint) {
                        return lookAlikeSavedDevice(others, name, fingerprint);
                    }});
        }
    };

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }
    void cleanup()
    {
        ViewWarnings::verifyNone();
        QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::en));
    }

    void pairingPageAnswersOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("approved");
        QTest::newRow("approve") << "pairingApprove" << true;
        QTest::newRow("decline") << "pairingDecline" << false;
        QTest::newRow("back arrow") << "pairingBack" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("return to the first route") << "popToFirst" << false;
    }
    void pairingPageAnswersOnce()
    {
        QFETCH(QString, way);
        QFETCH(bool, approved);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        auto page = f.services.showPairingRequestPage(candidate(), f.request);
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("pairingApprove"))));
        QCOMPARE(f.view.item(QStringLiteral("pairingName"))->property("text").toString(),
                 QStringLiteral("Work laptop"));
        if (way == QLatin1String("escape"))
            QTest::keyClick(f.view.window, Qt::Key_Escape);
        else if (way == QLatin1String("popToFirst"))
            f.view.ui->navigator.popToFirst();
        else
            QVERIFY(f.view.click(way));
        awaitTask(std::move(page));

        QCOMPARE(f.answers, QList<bool>{approved});
        QCOMPARE(f.view.ui->navigator.depth(), 0);
        if (approved) {
            // The saved entry keeps what the earlier one had: name, permission, hidden flag.
            QCOMPARE(f.saved, QList<FavoriteDevice>{candidate()});
            QCOMPARE(f.view.ui->snackBars.message(), QStringLiteral("Paired with Work laptop"));
        } else {
            QVERIFY(f.saved.isEmpty());
            QVERIFY(!f.view.ui->snackBars.isShown());
        }
    }

    // A requester is never told of an approval that this side could not store.
    void failedSaveApprovesNothing()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        PairingOperations failing{.saveFavorite = failSave, .respondToPairRequest = [&f](bool approved) {
                                      f.answers.append(approved);
                                      return true;
                                  }};
        f.services.setPairingOperations(failing);
        auto page = f.services.showPairingRequestPage(candidate(), f.request);
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("pairingApprove"))));
        QVERIFY(f.view.click(QStringLiteral("pairingApprove")));
        QTRY_COMPARE(f.view.ui->snackBars.message(), QStringLiteral("Saving the settings failed"));
        QVERIFY(f.view.ui->snackBars.isError());
        QCOMPARE(f.view.ui->navigator.depth(), 1);
        QVERIFY(f.answers.isEmpty());

        // The floating snack bar lies over Decline until it has closed, and a click there
        // may be lost while it fades out: so the wait is for the popup that holds it, not
        // for its close button, which hides at once.
        QQuickItem *bar = f.view.item(QStringLiteral("snackBarClose"));
        while (bar && !bar->inherits("QQuickPopupItem"))
            bar = bar->parentItem();
        QVERIFY(bar);
        QVERIFY(f.view.click(QStringLiteral("snackBarClose")));
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(f.view.click(QStringLiteral("pairingDecline")));
        awaitTask(std::move(page));
        QCOMPARE(f.answers, QList<bool>{false});
    }

    void editedNameIsWhatApproveSaves()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        auto page = f.services.showPairingRequestPage(candidate(), f.request);
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("pairingAdvanced"))));
        saveViewShot(f.view, QStringLiteral("pairing_request"));
        QVERIFY(f.view.click(QStringLiteral("pairingAdvanced")));
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("deviceEditPencil"))));
        QVERIFY(f.view.click(QStringLiteral("deviceEditPencil")));
        QTRY_VERIFY(f.view.item(QStringLiteral("deviceEditNameField"))->hasActiveFocus());
        QTest::keyClick(f.view.window, Qt::Key_A, Qt::ControlModifier);
        for (const char c : {'D', 'e', 's', 'k'})
            QTest::keyClick(f.view.window, c);
        QVERIFY(f.view.click(QStringLiteral("deviceEditCapture")));
        QVERIFY(f.view.click(QStringLiteral("deviceEditHide")));
        saveViewShot(f.view, QStringLiteral("device edit dialog editing"));
        // OK takes the typed name without Done.
        QVERIFY(f.view.click(QStringLiteral("deviceEditOk")));
        QTRY_COMPARE(f.view.item(QStringLiteral("pairingName"))->property("text").toString(),
                     QStringLiteral("Desk"));

        QVERIFY(f.view.click(QStringLiteral("pairingApprove")));
        awaitTask(std::move(page));
        FavoriteDevice expected = candidate();
        expected.editedAlias = QStringLiteral("Desk");
        expected.allowCapture = true;
        expected.hideDevice = false;
        QCOMPARE(f.saved, QList<FavoriteDevice>{expected});
        QCOMPARE(f.answers, QList<bool>{true});
        QCOMPARE(f.view.ui->snackBars.message(), QStringLiteral("Paired with Desk"));
    }

    // An approval that no request waits for any more (the requester gave up, the server
    // restarted) is no pairing: the save is undone and the page says so.
    void undeliveredApprovalKeepsNothing_data()
    {
        QTest::addColumn<std::optional<FavoriteDevice>>("earlier");
        QTest::newRow("new device") << std::optional<FavoriteDevice>();
        FavoriteDevice before = candidate();
        before.id = QStringLiteral("an-older-pairing");
        QTest::newRow("saved before") << std::optional<FavoriteDevice>(before);
    }
    void undeliveredApprovalKeepsNothing()
    {
        QFETCH(std::optional<FavoriteDevice>, earlier);
        Fixture f;
        f.requestWaits = false;
        f.earlier = earlier;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        auto page = f.services.showPairingRequestPage(candidate(), f.request);
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("pairingApprove"))));
        QVERIFY(f.view.click(QStringLiteral("pairingApprove")));
        awaitTask(std::move(page));

        QCOMPARE(f.saved, QList<FavoriteDevice>{candidate()});
        QCOMPARE(f.restored, QList<std::optional<FavoriteDevice>>{earlier});
        QVERIFY(f.view.ui->snackBars.isError());
        QCOMPARE(f.view.ui->snackBars.message(), QStringLiteral("Work laptop is offline"));
        QCOMPARE(f.view.ui->navigator.depth(), 0);
    }

    // The requester went while its page showed: the page closes, and nothing is saved
    // or answered yes.
    void withdrawnRequestClosesItsPage()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        auto page = f.services.showPairingRequestPage(candidate(), f.request);
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("pairingApprove"))));
        f.request->withdraw();
        awaitTask(std::move(page));

        QCOMPARE(f.view.ui->navigator.depth(), 0);
        QVERIFY(f.saved.isEmpty());
        QVERIFY(!f.answers.contains(true));
        QVERIFY(!f.view.ui->snackBars.isShown());

        // A request withdrawn before its page could show shows none.
        auto late = f.services.showPairingRequestPage(candidate(), f.request);
        awaitTask(std::move(late));
        QCOMPARE(f.view.ui->navigator.depth(), 0);
    }

    // A requester whose name reads like another saved device's is told apart from it on
    // the page, also to a screen reader; one with a name of its own is not.
    void lookAlikeNameIsToldApart_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("told");
        QTest::newRow("the edited name of another")
            << "desk pc" << QStringLiteral("Not your saved “Desk PC”: another device with the same name");
        QTest::newRow("a name of its own") << "Kitchen" << QString();
    }
    void lookAlikeNameIsToldApart()
    {
        QFETCH(QString, alias);
        QFETCH(QString, told);
        Fixture f;
        f.others = {FavoriteDevice{.id = "saved",
                                   .fingerprint = QString(40, QLatin1Char('b')),
                                   .ip = "192.168.1.30",
                                   .alias = "DESKTOP-4F2",
                                   .pairId = "p",
                                   .editedAlias = QStringLiteral("Desk PC")},
                    candidate()};
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        FavoriteDevice stranger = candidate();
        stranger.alias = alias;
        stranger.editedAlias.reset();
        auto page = f.services.showPairingRequestPage(stranger, f.request);
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("pairingApprove"))));
        QQuickItem *label = f.view.item(QStringLiteral("pairingLookAlike"));
        QVERIFY(label);
        QCOMPARE(isShown(label), !told.isEmpty());
        if (!told.isEmpty()) {
            QCOMPARE(label->property("text").toString(), told);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), told);
            saveViewShot(f.view, QStringLiteral("pairing request look-alike"));
        }
        QVERIFY(f.view.click(QStringLiteral("pairingDecline")));
        awaitTask(std::move(page));
    }

    // Below 550 of height under the top bar the page takes its compact sizes.
    void pairingPageLayoutFollowsHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<qreal>("iconSize");
        QTest::newRow("600 is compact") << 600 << ThemeMode::light << 80.0;
        QTest::newRow("606 is roomy") << 606 << ThemeMode::light << 140.0;
        QTest::newRow("roomy dark") << 708 << ThemeMode::dark << 140.0;
    }
    void pairingPageLayoutFollowsHeight()
    {
        QFETCH(int, height);
        QFETCH(ThemeMode, mode);
        QFETCH(qreal, iconSize);
        Fixture f;
        f.view.ui->theme.setThemeMode(mode);
        f.view.window->resize(820, height);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_COMPARE(f.view.window->contentItem()->height(), qreal(height));
        auto page = f.services.showPairingRequestPage(candidate(), f.request);
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("pairingDeviceIcon"))));
        QTRY_COMPARE(f.view.item(QStringLiteral("pairingDeviceIcon"))->width(), iconSize);
        saveViewShot(f.view,
                     QStringLiteral("pairing request ") + QString::fromLatin1(QTest::currentDataTag()));
        f.view.ui->navigator.popToFirst();
        awaitTask(std::move(page));
    }

    void imageViewerPagesFromTheInitialImage()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QList<GalleryItem> items;
        for (const auto &[name, colour] : {std::pair{"red.png", Qt::red}, std::pair{"blue.png", Qt::blue}}) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(colour);
            QVERIFY(image.save(QDir(f.gallery.path()).filePath(QLatin1String(name))));
            GalleryItem item;
            item.id = QLatin1String(name);
            item.fileName = QLatin1String(name);
            items.append(item);
        }
        f.services.showImageViewer(
            ImageViewerArgs{.items = items, .initialIndex = 1, .sourceId = "this_device"});
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("viewerClose"))));
        QQuickItem *pager = f.view.item(QStringLiteral("viewerPager"));
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 1);
        QVERIFY(!f.view.item(QStringLiteral("viewerNext"))->isEnabled());
        QTRY_COMPARE(f.view.item(QStringLiteral("viewerImage"))->property("status").toInt(),
                     1); // Image.Ready
        saveViewShot(f.view, QStringLiteral("image_viewer"));

        // The arrows show only under the pointer; the arrow keys page as well.
        QTest::keyClick(f.view.window, Qt::Key_Left);
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 0);
        QTRY_VERIFY(f.view.item(QStringLiteral("viewerNext"))->isEnabled());

        // The icon-only buttons are named by their tooltips, and a press from assistive
        // technology pages as a click does.
        for (const auto &[name, text] :
             {std::pair{"viewerClose", "Close"}, std::pair{"viewerPrevious", "Previous"},
              std::pair{"viewerNext", "Next"}, std::pair{"viewerZoomIn", "Zoom In"}}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(f.view.item(name));
            QVERIFY2(accessible, name);
            QCOMPARE(accessible->text(QAccessible::Name), QLatin1String(text));
        }
        QAccessible::queryAccessibleInterface(f.view.item(QStringLiteral("viewerNext")))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 1);
        QVERIFY(f.view.click(QStringLiteral("viewerClose")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
    }

    void imageViewerOpensTheTappedImage_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("initialIndex");
        QTest::newRow("left-to-right, middle") << false << 1;
        QTest::newRow("right-to-left, first") << true << 0;
        QTest::newRow("right-to-left, middle") << true << 1;
        QTest::newRow("right-to-left, last") << true << 2;
        QTest::newRow("left-to-right, last") << false << 2;
    }
    void imageViewerOpensTheTappedImage()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(int, initialIndex);
        if (rightToLeft)
            QCoro::waitFor(LocaleSettings::instance().setAppLocale(AppLocale::ar));
        Fixture f;
        f.view.window->resize(900, 600);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        const QStringList names{"first.png", "second.png", "third.png"};
        QList<GalleryItem> items;
        for (const QString &name : names) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(QDir(f.gallery.path()).filePath(name)));
            GalleryItem item;
            item.id = name;
            item.fileName = name;
            item.alias = name;
            items.append(item);
        }
        f.services.showImageViewer(ImageViewerArgs{.items = items, .initialIndex = initialIndex});
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("viewerClose"))));
        QQuickItem *pager = f.view.item(QStringLiteral("viewerPager"));
        // The list settles on the tapped image and stays there, and that image is the one
        // drawn in the middle of the window.
        QTRY_COMPARE(pager->property("currentIndex").toInt(), initialIndex);
        QTRY_VERIFY(!pager->property("moving").toBool());
        QCOMPARE(f.view.item(QStringLiteral("viewerTitle"))->property("text").toString(),
                 names[initialIndex]);
        auto *shown = qobject_cast<QQuickItem *>(pager->property("currentItem").value<QObject *>());
        QVERIFY(shown);
        QCOMPARE(shown->property("index").toInt(), initialIndex);
        const auto middleOf = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, 0)).x();
        };
        QTRY_COMPARE(middleOf(shown), middleOf(pager));
        QTRY_COMPARE(pager->property("currentIndex").toInt(), initialIndex);

        // A double click zooms the shown image in about the pointer, a second one back out.
        const QPoint centre = shown->mapToScene(QPointF(shown->width() / 2, shown->height() / 2)).toPoint();
        QTest::mouseDClick(f.view.window, Qt::LeftButton, {}, centre);
        QTRY_VERIFY(shown->property("zoom").toReal() >= 2);
        QTest::mouseDClick(f.view.window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(shown->property("zoom").toReal(), 1.0);
        QCOMPARE(pager->property("currentIndex").toInt(), initialIndex);

        // The paging arrows stand at the sides and point outwards: the previous one on the
        // leading side.
        QQuickItem *previous = f.view.item(QStringLiteral("viewerPrevious"));
        const bool previousOnRight = previous->mapToScene(QPointF(0, 0)).x() > f.view.window->width() / 2;
        QCOMPARE(previousOnRight, rightToLeft);
        const QString outwards =
            rightToLeft ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left");
        QVERIFY(QQmlProperty::read(previous, QStringLiteral("icon.source"))
                    .toUrl()
                    .toString()
                    .contains(outwards));
        saveViewShot(f.view, QStringLiteral("image viewer ") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(f.view.click(QStringLiteral("viewerClose")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
    }

    // A capture that arrives while the viewer alone is open opens it on the new image, in
    // place of the one open (not a second over it); over a sheet of the viewer the
    // arrival is only told, and the viewer stays as it was.
    void arrivingCaptureOpensTheViewerOnIt()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        const QString sender(40, QLatin1Char('b'));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto arrived = [&](const QString &name) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::darkYellow);
            image.save(QDir(f.gallery.path()).filePath(name));
            return createGalleryItem(name, now, sender, name);
        };
        QTemporaryDir data;
        const std::shared_ptr<UserInterfaceServices> services(&f.services, [](UserInterfaceServices *) {});
        const std::unique_ptr<Container> container = galleryTestContainer(
            data.path(), {arrived("old.png")}, now, {}, {uiServicesProvider.overrideWith(services)});
        f.services.setContainer(container.get());
        awaitTask(container->notifier(settingsProvider).setPreviewCaptures(true));
        const auto title = [&f] {
            return f.view.item(QStringLiteral("viewerTitle"))->property("text").toString();
        };

        showArrivedImages(*container, Device{.fingerprint = sender});
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("viewerTitle"))));
        QTRY_COMPARE(title(), QStringLiteral("old.png"));
        // Open, not still arriving.
        QTRY_COMPARE(f.view.item(QStringLiteral("viewerBackdrop"))->opacity(), 1.0);

        awaitTask(container->dispatch(galleryProvider, AddGalleryItemAction{arrived("new.png")}));
        showArrivedImages(*container, Device{.fingerprint = sender});
        QTRY_COMPARE(title(), QStringLiteral("new.png"));
        QCOMPARE(f.view.ui->navigator.depth(), 1);
        QTRY_COMPARE(f.view.item(QStringLiteral("viewerPager"))->property("count").toInt(), 2);

        QVERIFY(f.view.click(QStringLiteral("viewerMenu")));
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("viewerFileInfo"))));
        QVERIFY(f.view.click(QStringLiteral("viewerFileInfo")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 2);
        awaitTask(container->dispatch(galleryProvider, AddGalleryItemAction{arrived("third.png")}));
        showArrivedImages(*container, Device{.fingerprint = sender});
        QTRY_COMPARE(f.view.ui->snackBars.message(), QStringLiteral("Screenshot added to Gallery"));
        QCOMPARE(f.view.ui->navigator.depth(), 2);
        QCOMPARE(title(), QStringLiteral("new.png"));

        f.view.ui->navigator.popToFirst();
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
        // The viewer's model goes (deferred) before the container does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Save as asks the platform's save dialog, which starts in the Pictures folder with
    // the image's name, and writes the image where the dialog says.
    void saveAsWritesTheFile()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        const QString original = QDir(f.gallery.path()).filePath(QStringLiteral("shot one.png"));
        QVERIFY(image.save(original));
        GalleryItem item;
        item.id = QStringLiteral("shot");
        item.fileName = QStringLiteral("shot one.png");
        f.services.showImageViewer(ImageViewerArgs{.items = {item}});
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("viewerMenu"))));
        QVERIFY(f.view.click(QStringLiteral("viewerMenu")));
        QTRY_VERIFY(isShown(f.view.item(QStringLiteral("viewerSaveAs"))));
        QVERIFY(f.view.click(QStringLiteral("viewerSaveAs")));

        QObject *dialog = f.view.item(QStringLiteral("viewerPager"))
                              ->parentItem()
                              ->findChild<QObject *>(QStringLiteral("viewerSaveDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(pictures));
        const QString target = QDir(pictures).filePath(QStringLiteral("shot one.png"));
        QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(target));
        saveViewShot(f.view, QStringLiteral("save as dialog"));
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QTRY_VERIFY(QFile::exists(target));
        QFile written(target);
        QFile source(original);
        QVERIFY(written.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), source.readAll());
        QTRY_COMPARE(f.view.ui->snackBars.message(), QStringLiteral("Image saved"));
        QVERIFY(f.view.click(QStringLiteral("viewerClose")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
    }
};

QTEST_MAIN(TstScreenServices)
#include "tst_screen_services.moc"
