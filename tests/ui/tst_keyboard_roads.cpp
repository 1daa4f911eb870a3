// The window by keyboard alone and through the accessibility tree: the welcome pages
// with Tab and Enter, a pairing request approved without the mouse while the home
// shell behind it stays out of reach, the viewer's keys after each of its popups,
// and on every page each control a person can press is reached by Tab and carries a
// name and an action.
#include "capture/gallery/gallery_item_factory.h"
#include "capture/gallery/gallery_notifier.h"
#include "core/texts/locale_settings.h"
#include "support/gallery_test_store.h"
#include "support/main_view_window.h"
#include "support/scoped_app_locale.h"
#include "support/test_files.h"
#include "ui/pages/image_viewer/image_viewer_model.h"
#include "ui/pages/pairing_request/pairing_request_model.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <set>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

namespace {

QString nameOf(const QQuickItem *item)
{
    return item ? item->objectName() : QStringLiteral("(none)");
}

bool isWithin(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

// What a person could press on screen: buttons, switches, rows and cards, shown and enabled.
void collectPressable(QQuickItem *root, QList<QQuickItem *> &found)
{
    if (!isShown(root) || !root->isEnabled())
        return;
    const bool button = root->inherits("QQuickAbstractButton");
    const bool card = !button && root->activeFocusOnTab();
    if ((button || card) && root->width() > 0 && root->height() > 0)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectPressable(child, found);
}

// Whether `count` thumbnails are shown, each read from its file.
bool thumbnailsReady(QQuickItem *root, int count)
{
    int ready = 0;
    QList<QQuickItem *> next{root};
    while (!next.isEmpty()) {
        QQuickItem *item = next.takeLast();
        if (!isShown(item))
            continue;
        if (item->objectName() == QLatin1String("galleryThumbnail") && item->property("status").toInt() == 1)
            ++ready;
        next.append(item->childItems());
    }
    return ready == count;
}

// A pairing whose answer lands in `answer`, with nothing saved before.
PairingOperations answeredInto(std::optional<bool> &answer)
{
    PairingOperations operations;
    operations.respondToPairRequest = [&answer](bool approved) {
        answer = approved;
        return true;
    };
    operations.saveFavorite = [](FavoriteDevice) -> QCoro::Task<void> { co_return; };
    operations.savedFavorite = [](QString) { return std::optional<FavoriteDevice>(); };
    operations.restoreFavorite = [](QString, std::optional<FavoriteDevice>) -> QCoro::Task<void> {
        co_return;
    };
    return operations;
}

FavoriteDevice studio()
{
    return FavoriteDevice{
        .id = "peer", .fingerprint = "peer", .ip = "10.0.0.9", .port = 53317, .alias = "Studio"};
}

} // namespace

class TstKeyboardRoads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }
    void cleanup() { ViewWarnings::verifyNone(); }

    void welcomeByKeyboardAlone()
    {
        MainViewWindow w(false);
        QVERIFY(activateViewWindow(w.window));
        QQuickItem *welcome = w.item(QStringLiteral("welcomePage"));
        QVERIFY(tabToViewItem(w.window, QStringLiteral("welcomeNext")));
        QTest::keyClick(w.window, Qt::Key_Return);
        QCOMPARE(welcome->property("page").toInt(), 1);
        QTRY_VERIFY(!welcome->property("animating").toBool());
        QTest::keyClick(w.window, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(welcome->property("page").toInt(), 2);
        QTRY_VERIFY(!welcome->property("animating").toBool());
        QVERIFY(tabToViewItem(w.window, QStringLiteral("getStarted")));
        QTest::keyClick(w.window, Qt::Key_Space);
        QTRY_COMPARE(w.store.readBool(RootPageModel::welcomeCompletedKey), std::optional<bool>(true));
    }

    void pairingApprovedByKeyboardAlone()
    {
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("capturePage"))));
        QQuickItem *shell = w.item(QStringLiteral("capturePage"));

        std::optional<bool> answer;
        PairingRequestModel model(studio(), answeredInto(answer), w.ui->services);
        w.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("PairingRequestPage.qml")),
                                ScreenServices::modelProperties(&model));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("pairingApprove"))));
        // The page takes the focus on its first control, and the shell under it is out
        // of sight and of reach.
        QTRY_COMPARE(nameOf(w.window->activeFocusItem()), QStringLiteral("pairingBack"));
        QTRY_VERIFY(!isShown(shell));
        const QList<QQuickItem *> chain = viewTabChain(w.window);
        QVERIFY(!chain.isEmpty());
        for (QQuickItem *item : chain)
            QVERIFY2(!isWithin(item, shell) && isShown(item), qPrintable(nameOf(item)));
        QAccessibleInterface *shellAccessible = QAccessible::queryAccessibleInterface(shell);
        QVERIFY(!shellAccessible || shellAccessible->state().invisible);

        QVERIFY(tabToViewItem(w.window, QStringLiteral("pairingApprove")));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_COMPARE(answer, std::optional<bool>(true));
        QTRY_COMPARE(w.ui->navigator.depth(), 0);
        QTRY_VERIFY(isShown(shell));
    }

    // A page pushed over the welcome pages of a first start (a pairing request) gives
    // them back when it closes, with the keyboard on them.
    void pageOverWelcomeGivesItBack()
    {
        MainViewWindow w(false);
        QVERIFY(activateViewWindow(w.window));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("welcomePage"))));
        std::optional<bool> answer;
        PairingRequestModel model(studio(), answeredInto(answer), w.ui->services);
        w.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("PairingRequestPage.qml")),
                                ScreenServices::modelProperties(&model));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("pairingApprove"))));
        QTRY_VERIFY(!isShown(w.item(QStringLiteral("welcomePage"))));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTRY_COMPARE(w.ui->navigator.depth(), 0);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("welcomePage"))));
        QVERIFY(w.item(QStringLiteral("welcomeLayer"))->property("active").toBool());
        QVERIFY(tabToViewItem(w.window, QStringLiteral("welcomeNext")));
    }

    // After each of its popups has closed the viewer still hears its keys; Escape
    // closes the popup alone, and then the viewer.
    void viewerKeepsItsKeys_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("menu") << "menu";
        QTest::newRow("file info") << "file info";
        QTest::newRow("undo snack bar") << "undo";
        QTest::newRow("editor") << "editor";
    }
    void viewerKeepsItsKeys()
    {
        QFETCH(QString, popup);
        QTemporaryDir dir;
        const QString gallery = dir.filePath("Gallery");
        QList<GalleryItem> items;
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("shot%1.png").arg(i);
            saveTestImage(gallery + "/" + name, i % 2 ? Qt::darkGreen : Qt::darkBlue);
            items.append(createGalleryItem(name, QDateTime::currentDateTimeUtc().addSecs(-i)));
        }
        std::unique_ptr<Container> container =
            galleryTestContainer(dir.path(), items, QDateTime::currentDateTimeUtc());
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        auto *model = new ImageViewerModel({.items = items, .initialIndex = 1}, gallery, container.get(),
                                           &w.ui->services, nullptr, w.window);
        w.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                ScreenServices::modelProperties(model));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("viewerClose"))));
        QTRY_VERIFY(w.window->activeFocusItem());

        if (popup == QLatin1String("menu")) {
            QVERIFY(tabToViewItem(w.window, QStringLiteral("viewerMenu")));
            QTest::keyClick(w.window, Qt::Key_Return);
            QTRY_VERIFY(isShown(w.item(QStringLiteral("viewerFileInfo"))));
            QTest::keyClick(w.window, Qt::Key_Escape);
            QTRY_VERIFY(!isShown(w.item(QStringLiteral("viewerFileInfo"))));
        } else if (popup == QLatin1String("file info")) {
            QTest::keyClick(w.window, Qt::Key_I, Qt::ControlModifier);
            QTRY_COMPARE(w.ui->navigator.depth(), 2);
            QTest::qWait(300);
            QTest::keyClick(w.window, Qt::Key_Escape);
        } else if (popup == QLatin1String("undo")) {
            QTest::keyClick(w.window, Qt::Key_Delete);
            QTRY_VERIFY(w.ui->snackBars.isShown());
            QTRY_COMPARE(model->count(), 4);
        } else {
            QVERIFY(tabToViewItem(w.window, QStringLiteral("viewerEdit")));
            QTest::keyClick(w.window, Qt::Key_Return);
            QTRY_COMPARE(w.ui->navigator.depth(), 2);
            QTRY_VERIFY(isShown(w.item(QStringLiteral("editorCancel"))));
            QTest::keyClick(w.window, Qt::Key_Escape);
        }
        QTRY_COMPARE(w.ui->navigator.depth(), 1);
        const int before = model->currentIndex();
        QTRY_VERIFY(w.window->activeFocusItem() && isShown(w.window->activeFocusItem()));
        QTest::keyClick(w.window, Qt::Key_Right);
        QTRY_COMPARE(model->currentIndex(), before + 1);
        QTest::keyClick(w.window, Qt::Key_Left);
        QTRY_COMPARE(model->currentIndex(), before);
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTRY_COMPARE(w.ui->navigator.depth(), 0);
        w.ui->services.hideSnackBar();
    }

    // A question opens with the focus on its default, OK: Return answers yes; Tab then
    // Return on Cancel answers no; Escape dismisses.
    void aQuestionDefaultsToOk_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::newRow("Return") << QList<int>{Qt::Key_Return} << std::optional<bool>(true);
        QTest::newRow("Tab, Return") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << std::optional<bool>(false);
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << std::optional<bool>();
    }
    void aQuestionDefaultsToOk()
    {
        QFETCH(QList<int>, keys);
        QFETCH(std::optional<bool>, answer);
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("capturePage"))));
        std::optional<std::optional<bool>> given;
        [](ScreenServices &services, std::optional<std::optional<bool>> &given) -> QCoro::Task<> {
            given = co_await services.showYesNoDialog(QStringLiteral("Delete?"), QStringLiteral("For good."));
        }(w.ui->services, given);
        QTRY_VERIFY(isShown(w.item(QStringLiteral("yesButton"))));
        QTRY_COMPARE(nameOf(w.window->activeFocusItem()), QStringLiteral("yesButton"));
        for (int key : keys)
            QTest::keyClick(w.window, Qt::Key(key));
        QTRY_VERIFY(given.has_value());
        QCOMPARE(*given, answer);
    }

    // The control that has the keyboard's focus wears a ring in the secondary colour;
    // the pointer over it draws no such ring.
    void focusRingIsNotHover_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("control");
        QTest::newRow("icon button") << 0 << "quickOptionsButton";
        QTest::newRow("mode tab") << 0 << "modeTab1";
        QTest::newRow("settings row") << 3 << "homepageRow";
    }
    void focusRingIsNotHover()
    {
        QFETCH(int, tab);
        QFETCH(QString, control);
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        w.ui->homeShell.selectHomeTab(tab);
        QTRY_VERIFY(isShown(w.item(control)));
        QVERIFY(tabToViewItem(w.window, control));
        QQuickItem *focused = w.window->activeFocusItem();
        QTRY_VERIFY(focusRingShown(w.window, focused));

        QTest::keyClick(w.window, Qt::Key_Tab);
        QTRY_VERIFY(!focused->hasActiveFocus());
        QTest::mouseMove(w.window,
                         focused->mapToScene(QPointF(focused->width() / 2, focused->height() / 2)).toPoint());
        if (focused->property("hovered").isValid())
            QTRY_VERIFY(focused->property("hovered").toBool());
        QSignalSpy frames(w.window, &QQuickWindow::frameSwapped);
        w.window->update();
        QTRY_VERIFY(!frames.isEmpty());
        QVERIFY(!focusRingShown(w.window, focused));
    }

    // Tab crosses the Gallery's chips as they read: All, the devices, the Trash, Select;
    // right to left in Arabic.
    void galleryChipsInReadingOrder_data() { addLayoutDirections(); }
    void galleryChipsInReadingOrder()
    {
        QFETCH(bool, rightToLeft);
        const ScopedAppLocale language(rightToLeft ? AppLocale::ar : AppLocale::en);
        QTemporaryDir dir;
        const QString gallery = dir.filePath("Gallery");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        saveTestImage(gallery + "/own.png", Qt::darkBlue);
        saveTestImage(gallery + "/desk.png", Qt::darkGreen);
        const QList<GalleryItem> items{createGalleryItem("own.png", now),
                                       createGalleryItem("desk.png", now, QString("fd"), QString("Desk"))};
        std::unique_ptr<Container> container = galleryTestContainer(dir.path(), items, now);
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        w.ui->gallery.attach(*container, gallery, DeviceType::linux);
        w.ui->homeShell.selectHomeTab(1);
        QTRY_VERIFY(isShown(w.item("gallerySelect")) && isShown(w.item("galleryChip1")));
        QQuickItem *row = w.item("galleryChips");
        QStringList chips;
        QList<qreal> xs;
        for (QQuickItem *item : viewTabChain(w.window)) {
            if (!isWithin(item, row))
                continue;
            chips.append(nameOf(item));
            const qreal x = item->mapToScene(QPointF(item->width() / 2, 0)).x();
            xs.append(rightToLeft ? -x : x);
        }
        QCOMPARE(chips, (QStringList{"galleryChip-1Button", "galleryChip0Button", "galleryChip1Button",
                                     "galleryTrashChipButton", "gallerySelect"}));
        QVERIFY2(std::is_sorted(xs.begin(), xs.end()), qPrintable(chips.join(' ')));
    }

    // Tab crosses the viewer's bottom row in reading order, right to left in Arabic.
    void viewerBottomRowInReadingOrder_data() { addLayoutDirections(); }
    void viewerBottomRowInReadingOrder()
    {
        QFETCH(bool, rightToLeft);
        const ScopedAppLocale language(rightToLeft ? AppLocale::ar : AppLocale::en);
        QTemporaryDir dir;
        const QString gallery = dir.filePath("Gallery");
        saveTestImage(gallery + "/shot.png", Qt::darkBlue);
        const QList<GalleryItem> items{createGalleryItem("shot.png", QDateTime::currentDateTimeUtc())};
        std::unique_ptr<Container> container =
            galleryTestContainer(dir.path(), items, QDateTime::currentDateTimeUtc());
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        auto *model = new ImageViewerModel({.items = items}, gallery, container.get(), &w.ui->services,
                                           nullptr, w.window);
        w.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                ScreenServices::modelProperties(model));
        QTRY_VERIFY(isShown(w.item(QStringLiteral("viewerZoomIn"))));
        QTRY_VERIFY(w.window->activeFocusItem());
        QStringList bottom;
        QList<qreal> xs;
        for (QQuickItem *item : viewTabChain(w.window)) {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            if (centre.y() > w.window->height() - 120) {
                bottom.append(nameOf(item));
                xs.append(rightToLeft ? -centre.x() : centre.x());
            }
        }
        QVERIFY2(bottom.size() >= 3, qPrintable(bottom.join(' ')));
        QVERIFY2(std::is_sorted(xs.begin(), xs.end()), qPrintable(bottom.join(' ')));
        w.ui->navigator.popToFirst();
        QTRY_COMPARE(w.ui->navigator.depth(), 0);
    }

    // The focus lands on a control, never on the page, when the control that had it goes
    // with the action it ran: Select, the selection bar, the viewer on its only image
    // and Empty Now.
    void galleryFocusLandsOnAControl()
    {
        QTemporaryDir dir;
        const QString gallery = dir.filePath("Gallery");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<GalleryItem> items;
        for (const QString &name : {"a.png", "b.png", "c.png"}) {
            saveTestImage(gallery + "/" + name, Qt::darkGreen);
            items.append(createGalleryItem(name, now.addSecs(-items.size())));
        }
        items[2] = items[2].copyWith({.whenDeleted = now});
        std::unique_ptr<Container> container = galleryTestContainer(dir.path(), items, now);
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        w.ui->gallery.attach(*container, gallery, DeviceType::linux);
        w.ui->homeShell.selectHomeTab(1);
        QTRY_VERIFY(isShown(w.item("galleryGrid")));
        QQuickItem *grid = w.item("galleryGrid");
        const auto focused = [&w] { return w.window->activeFocusItem(); };

        QVERIFY(tabToViewItem(w.window, "gallerySelect"));
        QTest::keyClick(w.window, Qt::Key_Space);
        QTRY_VERIFY(isWithin(focused(), grid));
        QTest::keyClick(w.window, Qt::Key_Space);
        QTRY_COMPARE(w.ui->gallery.selectedCount(), 1);
        QTRY_VERIFY(isShown(w.item("selectionTrash")));
        QVERIFY(tabToViewItem(w.window, "selectionTrash"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_VERIFY(!w.ui->gallery.selecting());
        QTRY_VERIFY(isWithin(focused(), grid));

        // The viewer, opened from the tiles on the only image left, moves it to the
        // Trash and closes.
        auto *viewer = new ImageViewerModel({.items = w.ui->gallery.shownItems()}, gallery, container.get(),
                                            &w.ui->services, nullptr, w.window);
        connect(viewer, &ImageViewerModel::closeRequested, viewer,
                [&w, viewer] { w.ui->services.closeRouteOf(viewer); });
        w.ui->services.pushPage(ScreenServices::viewUrl(QStringLiteral("ImageViewerPage.qml")),
                                ScreenServices::modelProperties(viewer));
        QTRY_COMPARE(w.ui->navigator.depth(), 1);
        QTRY_VERIFY(isShown(w.item("viewerTrash")));
        QVERIFY(tabToViewItem(w.window, "viewerTrash"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_COMPARE(w.ui->navigator.depth(), 0);
        QTRY_VERIFY(isShown(w.item("galleryChip-1")));
        QQuickItem *all = w.item("galleryChip-1")->childItems().value(0);
        QTRY_COMPARE(focused(), all);

        QVERIFY(tabToViewItem(w.window, "galleryTrashChipButton"));
        QTest::keyClick(w.window, Qt::Key_Space);
        QTRY_VERIFY(isShown(w.item("galleryEmptyNow")));
        // The Trash's thumbnails in sight before their files go.
        QTRY_VERIFY(thumbnailsReady(w.window->contentItem(), 3));
        QVERIFY(tabToViewItem(w.window, "galleryEmptyNow"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_VERIFY(isShown(w.item("yesButton")));
        QVERIFY(tabToViewItem(w.window, "yesButton"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QTRY_COMPARE(container->read(galleryProvider).size(), 0);
        QTRY_COMPARE(focused(), w.item("galleryTrashChipButton"));
        w.ui->services.hideSnackBar();
    }

    // On every page, sheet and dialog each control a person could press is reached by
    // Tab, has a name and offers its press to assistive technology.
    void everyPressableControlIsNamedAndReached_data()
    {
        QTest::addColumn<int>("tab");
        // Pressed once the tab is shown, when not empty.
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("shows");
        QTest::newRow("capture page") << 0 << ""
                                      << "quickOptionsButton";
        QTest::newRow("quick options") << 0 << "quickOptionsButton"
                                       << "includeCursorSwitch";
        QTest::newRow("devices page") << 2 << ""
                                      << "addDeviceButton";
        QTest::newRow("settings page") << 3 << ""
                                       << "homepageRow";
        QTest::newRow("about page") << 4 << ""
                                    << "";
    }
    void everyPressableControlIsNamedAndReached()
    {
        QFETCH(int, tab);
        QFETCH(QString, opener);
        QFETCH(QString, shows);
        MainViewWindow w(true);
        QVERIFY(activateViewWindow(w.window));
        w.ui->homeShell.selectHomeTab(tab);
        if (!opener.isEmpty()) {
            QTRY_VERIFY(isShown(w.item(opener)));
            QVERIFY(w.click(opener));
        }
        if (!shows.isEmpty())
            QTRY_VERIFY(isShown(w.item(shows)));
        QTest::qWait(400); // the route's opening, for the picture and the tab chain
        const QList<QQuickItem *> chain = viewTabChain(w.window);
        QVERIFY(!chain.isEmpty());
        QStringList chainNames;
        for (QQuickItem *item : chain)
            chainNames.append(nameOf(item) + "/" + item->metaObject()->className());
        // The layer that has the focus: the top route, else the window's own content.
        QQuickItem *layer = chain.first();
        while (layer->parentItem() && !layer->inherits("QQuickPopupItem"))
            layer = layer->parentItem();
        // A screen reader starts: every control shown now describes itself.
        QAccessible::setActive(true);
        QList<QQuickItem *> pressable;
        collectPressable(layer, pressable);
        QVERIFY(!pressable.isEmpty());
        for (QQuickItem *control : pressable) {
            // Popups that are not the layer (menus, tooltips) are not on it.
            QQuickItem *popup = control;
            while (popup && !popup->inherits("QQuickPopupItem"))
                popup = popup->parentItem();
            if (popup && popup != layer)
                continue;
            // A switch inside a row is pressed through the row.
            if (std::any_of(pressable.cbegin(), pressable.cend(), [control](QQuickItem *outer) {
                    return outer != control && isWithin(control, outer) &&
                           control->property("focusPolicy").toInt() == Qt::NoFocus;
                }))
                continue;
            const QString what = nameOf(control) + " " + control->metaObject()->className();
            QVERIFY2(chain.contains(control),
                     qPrintable(what + " is not reached by Tab: " + chainNames.join(' ')));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(accessible, qPrintable(what));
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(what + " has no name"));
            QVERIFY2(accessible->actionInterface() && !accessible->actionInterface()->actionNames().isEmpty(),
                     qPrintable(what + " has no action"));
        }
        saveViewShot(w, QString::fromLatin1(QTest::currentDataTag()));
        w.ui->navigator.popToFirst();
    }
};

QTEST_MAIN(TstKeyboardRoads)
#include "tst_keyboard_roads.moc"
