// The window by keyboard alone and through the accessibility tree: the welcome pages
// with Tab and Enter, a pairing request approved without the mouse while the home
// shell behind it stays out of reach, the viewer's keys after each of its popups,
// and on every page each control a person can press is reached by Tab and carries a
// name and an action.
#include "capture/gallery/gallery_item_factory.h"
#include "support/gallery_test_store.h"
#include "support/main_view_window.h"
#include "support/test_files.h"
#include "ui/pages/image_viewer/image_viewer_model.h"
#include "ui/pages/pairing_request/pairing_request_model.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QQuickItem>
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
