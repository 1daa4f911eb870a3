// The devices page in the real window over a real saved list and store: reorder, edit,
// delete and the rename of this computer reach the saved list, the store and the
// server; a change the store cannot write is shown and leaves the list as it was; the
// add-device panel lists only found devices that are not saved. Any QML warning fails
// the test. With GLINTPANE_VIEW_SHOTS set the pages and dialogs are saved as pictures.
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/discovery_slots.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"
#include "net/network_state/network_state_notifier.h"
#include "net/server/server_notifier.h"
#include "support/await_task.h"
#include "support/fake_dns_sd_platform.h"
#include "support/fake_network_address_source.h"
#include "support/fake_peer_probe.h"
#include "support/main_view_window.h"
#include "support/record_printing.h"
#include "support/server_test_fixture.h"
#include "ui/pages/devices/add_device_panel_model.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

Q_DECLARE_METATYPE(ThemeMode)

namespace {

FavoriteDevice saved(const QString &name)
{
    return FavoriteDevice{.id = "id-" + name,
                          .fingerprint = "fp-" + name,
                          .ip = QStringLiteral("192.168.1.20"),
                          .port = 41283,
                          .alias = name,
                          .deviceType = DeviceType::windows,
                          .pairId = "pair-" + name};
}

QList<FavoriteDevice> named(const QStringList &names)
{
    QList<FavoriteDevice> list;
    for (const QString &name : names)
        list.append(saved(name));
    return list;
}

Device found(const QString &name)
{
    return Device{.ip = "10.0.0." + QString::number(name.at(0).unicode()),
                  .port = 41283,
                  .fingerprint = "fp-" + name,
                  .alias = name,
                  .deviceType = DeviceType::linux};
}

void typeText(QWindow *window, const QString &text)
{
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

class TstDevicesPage : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        MainViewWindow view{true};
        ServerTestFixture peer;

        explicit Fixture(const QList<FavoriteDevice> &favorites, int width = 900, int height = 700)
        {
            // Discovery over fakes: the rename's scan reaches no network.
            peer.overrides = {
                peerProbeProvider.overrideWith(std::make_shared<FakePeerProbe>()),
                networkAddressSourceProvider.overrideWith(std::make_shared<FakeNetworkAddressSource>()),
                dnsSdPlatformProvider.overrideWith([state = std::make_shared<FakeDnsSdPlatform::State>()]()
                                                       -> std::unique_ptr<DnsSdPlatform> {
                    return std::make_unique<FakeDnsSdPlatform>(state);
                }),
            };
            peer.create(favorites);
            SettingsNotifier &settings = container().notifier(settingsProvider);
            awaitTask(settings.setMdnsScan(false));
            awaitTask(settings.setMulticastScan(false));
            view.ui->savedDevices.attach(peer.container());
            view.ui->homeShell.selectHomeTab(2);
            view.window->resize(width, height);
        }
        Container &container() { return peer.container(); }
        QList<FavoriteDevice> state() { return container().read(favoritesProvider); }
        QList<FavoriteDevice> stored() { return peer.persistence().getFavorites(); }
        QList<FavoriteDevice> rows() { return view.ui->savedDevices.items(); }
        // The store can no longer be written: its file is a folder now.
        void breakStore()
        {
            QVERIFY(QFile::remove(peer.storePath()));
            QVERIFY(QDir().mkdir(peer.storePath()));
        }
        bool shows(const char *name) { return isShown(view.item(QString::fromLatin1(name))); }
    };

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }
    void cleanup() { ViewWarnings::verifyNone(); }

    // The drop position counts the dragged tile itself; the move that reaches the saved
    // list does not.
    void reorderReachesTheListAndTheStore_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("drop");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first below the third") << 0 << 3 << QStringList{"b", "c", "a"};
        QTest::newRow("third above the first") << 2 << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("just below its own place") << 0 << 1 << QStringList{"a", "b", "c"};
        QTest::newRow("second to the end") << 1 << 3 << QStringList{"a", "c", "b"};
    }
    void reorderReachesTheListAndTheStore()
    {
        QFETCH(int, from);
        QFETCH(int, drop);
        QFETCH(QStringList, order);
        Fixture f(named({"a", "b", "c"}));
        f.view.ui->savedDevices.reorder(from, drop);
        // The rows show the new order before the list is written.
        QCOMPARE(f.rows(), named(order));
        QTRY_COMPARE(f.state(), named(order));
        QCOMPARE(f.stored(), named(order));
    }

    // The handle drags at once, no long press: a drag of the first tile below the third.
    void dragHandleMovesTheTile()
    {
        Fixture f(named({"a", "b", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_VERIFY(f.shows("dragHandle_0"));
        QQuickItem *handle = f.view.item(QStringLiteral("dragHandle_0"));
        const QPoint start = handle->mapToScene(QPointF(24, 24)).toPoint();
        QTest::mousePress(f.view.window, Qt::LeftButton, {}, start);
        QTest::mouseMove(f.view.window, start + QPoint(0, 10));
        // The tile rises as it is lifted, not at once.
        QQuickItem *lifted = f.view.item(QStringLiteral("liftedTile"));
        QVERIFY(isShown(lifted));
        QVERIFY(lifted->property("elevation").toReal() < 6);
        for (int dy = 20; dy <= 150; dy += 10)
            QTest::mouseMove(f.view.window, start + QPoint(0, dy));
        QTRY_COMPARE(lifted->property("elevation").toReal(), 6.0);
        saveViewShot(f.view, QStringLiteral("devices page dragging"));
        QTest::mouseRelease(f.view.window, Qt::LeftButton, {}, start + QPoint(0, 150));
        QTRY_COMPARE(f.state(), named({"b", "c", "a"}));
    }

    // A tile held at the list's edge scrolls the list under it as far as it goes, and
    // lands at the far end.
    void draggedTileScrollsTheList_data()
    {
        QTest::addColumn<bool>("down");
        QTest::newRow("first tile to the bottom edge") << true;
        QTest::newRow("last tile to the top edge") << false;
    }
    void draggedTileScrollsTheList()
    {
        QFETCH(bool, down);
        QStringList names;
        for (char c = 'a'; c <= 't'; ++c)
            names.append(QString(QLatin1Char(c)));
        Fixture f(named(names), 900, 420);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QQuickItem *list = f.view.item(QStringLiteral("savedDevicesList"));
        QTRY_VERIFY(f.shows("dragHandle_0"));
        const int from = down ? 0 : int(names.size()) - 1;
        if (!down)
            QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtEnd"));
        const QString handleName = QStringLiteral("dragHandle_%1").arg(from);
        QTRY_VERIFY(isShown(f.view.item(handleName)));
        QQuickItem *handle = f.view.item(handleName);
        const qreal scrolledAtStart = list->property("contentY").toReal();
        const QPoint start = handle->mapToScene(QPointF(24, 24)).toPoint();
        const QRectF listRect(list->mapToScene(QPointF(0, 0)), list->size());
        const int edge = int(down ? listRect.bottom() - 8 : listRect.top() + 8);
        QTest::mousePress(f.view.window, Qt::LeftButton, {}, start);
        const int step = down ? 20 : -20;
        for (int y = start.y() + step; down ? y < edge : y > edge; y += step)
            QTest::mouseMove(f.view.window, QPoint(start.x(), y));
        QTest::mouseMove(f.view.window, QPoint(start.x(), edge));
        // It scrolls on while the pointer stays still, until the list's end.
        QTRY_VERIFY(std::abs(list->property("contentY").toReal() - scrolledAtStart) > 300);
        QTRY_COMPARE(list->property(down ? "atYEnd" : "atYBeginning").toBool(), true);
        QTest::mouseRelease(f.view.window, Qt::LeftButton, {}, QPoint(start.x(), edge));
        QStringList order = names;
        order.move(from, down ? int(names.size()) - 1 : 0);
        QTRY_COMPARE(f.state(), named(order));
    }

    // A reorder made while another change of the list is still under way loses neither.
    void reorderDuringAnEditKeepsBoth()
    {
        Fixture f(named({"a", "b", "c"}));
        FavoriteDevice edited = saved("b");
        edited.hideDevice = true;
        QCoro::Task<void> edit =
            f.container().dispatch(favoritesProvider, UpdateFavoriteDeviceAction{edited});
        f.view.ui->savedDevices.reorder(0, 3);
        awaitTask(std::move(edit));
        const QList<FavoriteDevice> expected{edited, saved("c"), saved("a")};
        QTRY_COMPARE(f.state(), expected);
        QCOMPARE(f.stored(), expected);
    }

    // Edit and delete through the dialogs: what the user confirmed is stored, a cancel
    // changes nothing.
    void editAndDeleteThroughTheDialogs_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<FavoriteDevice>>("expected");
        FavoriteDevice hidden = saved("b");
        hidden.hideDevice = true;
        hidden.allowCapture = false;
        QTest::newRow("edit: no capture, hidden")
            << "savedDevice_1" << QStringList{"deviceEditCapture", "deviceEditHide", "deviceEditOk"}
            << QList<FavoriteDevice>{saved("a"), hidden};
        QTest::newRow("edit cancelled")
            << "savedDevice_1" << QStringList{"deviceEditHide", "deviceEditCancel"} << named({"a", "b"});
        QTest::newRow("delete confirmed")
            << "deleteSavedDevice_0" << QStringList{"yesButton"} << named({"b"});
        QTest::newRow("delete cancelled")
            << "deleteSavedDevice_0" << QStringList{"noButton"} << named({"a", "b"});
    }
    void editAndDeleteThroughTheDialogs()
    {
        QFETCH(QString, tile);
        QFETCH(QStringList, clicks);
        QFETCH(QList<FavoriteDevice>, expected);
        Fixture f(named({"a", "b"}));
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_VERIFY(isShown(f.view.item(tile)));
        QVERIFY(f.view.click(tile));
        for (const QString &name : clicks) {
            QTRY_VERIFY2(isShown(f.view.item(name)), qPrintable(name));
            if (name == QLatin1String("deviceEditOk") || name == QLatin1String("yesButton"))
                saveViewShot(f.view,
                             QStringLiteral("devices page ") + QString::fromLatin1(QTest::currentDataTag()));
            QVERIFY(f.view.click(name));
        }
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
        QTRY_COMPARE(f.state(), expected);
        QCOMPARE(f.stored(), expected);
        QVERIFY(!f.view.ui->snackBars.isShown());
    }

    void deleteQuestionNamesTheShownName()
    {
        FavoriteDevice renamed = saved("a");
        renamed.editedAlias = QStringLiteral("My desk");
        Fixture f({renamed});
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_VERIFY(f.shows("deleteSavedDevice_0"));
        QVERIFY(f.view.click(QStringLiteral("deleteSavedDevice_0")));
        QTRY_VERIFY(f.shows("yesButton"));
        QVERIFY(f.view.item(QStringLiteral("yesButton"))->parentItem());
        const NavigatorRoute *route = f.view.ui->navigator.top();
        QCOMPARE(route->properties().value(QStringLiteral("title")).toString(),
                 QStringLiteral("Delete My desk?"));
        QVERIFY(f.view.click(QStringLiteral("yesButton")));
        // The last one gone: the empty section, until a device is saved again.
        QTRY_VERIFY(f.shows("noSavedDevices"));
        saveViewShot(f.view, QStringLiteral("devices page empty"));
        awaitTask(f.container().dispatch(favoritesProvider, UpdateFavoriteDeviceAction{saved("b")}));
        QTRY_VERIFY(f.shows("savedDevice_0"));
        QVERIFY(!f.shows("noSavedDevices"));
    }

    // A change that the store cannot write is shown as an error and leaves the list, the
    // store and the rows as they were.
    void failedWriteShowsTheErrorAndKeepsTheList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("reorder") << "reorder";
        QTest::newRow("edit") << "edit";
        QTest::newRow("delete") << "delete";
    }
    void failedWriteShowsTheErrorAndKeepsTheList()
    {
        QFETCH(QString, change);
        Fixture f(named({"a", "b"}));
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_VERIFY(f.shows("savedDevice_1"));
        f.breakStore();
        if (change == QLatin1String("reorder")) {
            f.view.ui->savedDevices.reorder(0, 2);
        } else if (change == QLatin1String("edit")) {
            QVERIFY(f.view.click(QStringLiteral("savedDevice_1")));
            QTRY_VERIFY(f.shows("deviceEditHide"));
            QVERIFY(f.view.click(QStringLiteral("deviceEditHide")));
            QVERIFY(f.view.click(QStringLiteral("deviceEditOk")));
        } else {
            QVERIFY(f.view.click(QStringLiteral("deleteSavedDevice_0")));
            QTRY_VERIFY(f.shows("yesButton"));
            QVERIFY(f.view.click(QStringLiteral("yesButton")));
        }
        QTRY_VERIFY(f.view.ui->snackBars.isShown());
        QVERIFY(f.view.ui->snackBars.isError());
        QCOMPARE(f.state(), named({"a", "b"}));
        QCOMPARE(f.rows(), named({"a", "b"}));
        QDir().rmdir(f.peer.storePath());
        QCOMPARE(f.peer.persistence().getFavorites(), named({"a", "b"}));
    }

    // The rename stores the trimmed name and restarts the server under it; the same
    // name, an empty one or a name the store cannot take restarts nothing.
    void renameThisDevice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("storeBroken");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<bool>("error");
        QTest::newRow("new name") << "  Laptop  " << false << "Laptop" << true << false;
        QTest::newRow("same name") << "Desk" << false << "Desk" << false << false;
        QTest::newRow("empty") << "   " << false << "Desk" << false << false;
        QTest::newRow("store fails") << "Laptop" << true << "Desk" << false << true;
    }
    void renameThisDevice()
    {
        QFETCH(QString, typed);
        QFETCH(bool, storeBroken);
        QFETCH(QString, alias);
        QFETCH(bool, restarted);
        QFETCH(bool, error);
        Fixture f(named({"a"}));
        // A port of its own: tests running beside this one serve too.
        const quint16 port = [] {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            return probe.serverPort();
        }();
        awaitTask(f.container().notifier(settingsProvider).setAlias(QStringLiteral("Desk")));
        awaitTask(f.container().notifier(settingsProvider).setPort(port));
        QVERIFY(awaitTask(f.container().notifier(serverProvider).restartWith(QStringLiteral("Desk"), port)));
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_COMPARE(f.view.item(QStringLiteral("ownDeviceName"))->property("text").toString(),
                     QStringLiteral("Desk"));
        QSignalSpy serverChanges(&f.container().entry(serverProvider), &SlotEntry::changed);
        if (storeBroken)
            f.breakStore();

        QVERIFY(f.view.click(QStringLiteral("renameThisDevice")));
        QTRY_VERIFY(f.shows("aliasField"));
        QTRY_VERIFY(f.view.item(QStringLiteral("aliasField"))->hasActiveFocus());
        typeText(f.view.window, typed);
        if (!storeBroken && restarted)
            saveViewShot(f.view, QStringLiteral("devices page rename"));
        QVERIFY(f.view.click(QStringLiteral("aliasOk")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
        if (error)
            QTRY_VERIFY(f.view.ui->snackBars.isError());
        if (restarted)
            QTRY_COMPARE(f.view.item(QStringLiteral("ownDeviceName"))->property("text").toString(), alias);
        else
            QTest::qWait(200);
        QCOMPARE(f.container().read(settingsProvider).deviceName, alias);
        QCOMPARE(f.container().read(serverProvider)->alias, alias);
        QCOMPARE(serverChanges.isEmpty(), !restarted);
        QCOMPARE(f.view.ui->snackBars.isShown(), error);
    }

    // A focused tile moves by Ctrl+Down and Ctrl+Up, one place at a time, keeps the
    // focus and is stored in its new place; at the ends nothing moves.
    void tilesMoveByKeyboard()
    {
        Fixture f(named({"a", "b", "c"}));
        QVERIFY(activateViewWindow(f.view.window));
        QTRY_VERIFY(f.shows("savedDevice_2"));
        QVERIFY(tabToViewItem(f.view.window, QStringLiteral("savedDevice_0")));
        QTest::keyClick(f.view.window, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(f.view.window, Qt::Key_Down, Qt::ControlModifier);
        QTRY_COMPARE(f.rows(), named({"b", "a", "c"}));
        QTRY_COMPARE(f.view.window->activeFocusItem()->objectName(), QStringLiteral("savedDevice_1"));
        QTest::keyClick(f.view.window, Qt::Key_Down, Qt::ControlModifier);
        QTRY_COMPARE(f.rows(), named({"b", "c", "a"}));
        QTRY_COMPARE(f.view.window->activeFocusItem()->objectName(), QStringLiteral("savedDevice_2"));
        QTest::keyClick(f.view.window, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(f.view.window, Qt::Key_Up, Qt::ControlModifier);
        QTRY_COMPARE(f.rows(), named({"b", "a", "c"}));
        QTRY_COMPARE(f.stored(), named({"b", "a", "c"}));
    }

    // A device deleted by the keyboard leaves the focus on the row now in its place,
    // the one above when it was the last, or on the rename button when none is left.
    void deletingKeepsTheFocusOnTheList_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the middle one") << QStringList{"a", "b", "c"} << 1 << "savedDevice_1";
        QTest::newRow("the last one") << QStringList{"a", "b"} << 1 << "savedDevice_0";
        QTest::newRow("the only one") << QStringList{"a"} << 0 << "renameThisDevice";
    }
    void deletingKeepsTheFocusOnTheList()
    {
        QFETCH(QStringList, names);
        QFETCH(int, deleted);
        QFETCH(QString, focused);
        Fixture f(named(names));
        QVERIFY(activateViewWindow(f.view.window));
        QTRY_VERIFY(f.shows(qPrintable("savedDevice_" + QString::number(names.size() - 1))));
        QVERIFY(tabToViewItem(f.view.window, "deleteSavedDevice_" + QString::number(deleted)));
        QTest::keyClick(f.view.window, Qt::Key_Return);
        QTRY_VERIFY(f.shows("yesButton"));
        QVERIFY(tabToViewItem(f.view.window, QStringLiteral("yesButton")));
        QTest::keyClick(f.view.window, Qt::Key_Return);
        QTRY_COMPARE(f.rows().size(), names.size() - 1);
        QTRY_VERIFY(f.view.window->activeFocusItem());
        QTRY_COMPARE(f.view.window->activeFocusItem()->objectName(), focused);
        QVERIFY(isShown(f.view.window->activeFocusItem()));
    }

    // Only found devices that are not saved are offered; the list follows both.
    void panelListsOnlyUnsavedDevices()
    {
        Fixture f(named({"b"}));
        NearbyDevicesNotifier &nearby = f.container().notifier(nearbyDevicesProvider);
        nearby.addOrUpdateDevice(found("a"));
        nearby.addOrUpdateDevice(found("b"));
        nearby.addOrUpdateDevice(found("c"));
        QCOMPARE(AddDevicePanelModel::unsavedDevices(f.container()), (QList<Device>{found("a"), found("c")}));

        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_VERIFY(f.shows("addDeviceButton"));
        QVERIFY(f.view.click(QStringLiteral("addDeviceButton")));
        QTRY_VERIFY(f.shows("unsavedDevice_1"));
        QVERIFY(!f.shows("unsavedDevice_2"));
        QVERIFY(!f.shows("noUnpairedDevices"));
        saveViewShot(f.view, QStringLiteral("add device panel"));
        // A device saved meanwhile leaves the list.
        awaitTask(f.container().dispatch(favoritesProvider, UpdateFavoriteDeviceAction{saved("a")}));
        awaitTask(f.container().dispatch(favoritesProvider, UpdateFavoriteDeviceAction{saved("c")}));
        QTRY_VERIFY(f.shows("noUnpairedDevices"));
        QVERIFY(f.shows("lookUpIpAddress"));
        saveViewShot(f.view, QStringLiteral("add device panel empty"));
        QVERIFY(f.view.click(QStringLiteral("addDeviceCancel")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
    }

    // A found device that calls itself after a saved one is listed with its address, so
    // that a tap on it is not taken for the saved device; others keep their bare names.
    void panelTellsALookAlikeByItsAddress()
    {
        Fixture f(named({"Desk PC"}));
        Device stranger = found("x");
        stranger.alias = QStringLiteral("desk  PC");
        NearbyDevicesNotifier &nearby = f.container().notifier(nearbyDevicesProvider);
        nearby.addOrUpdateDevice(stranger);
        nearby.addOrUpdateDevice(found("Kitchen"));

        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_VERIFY(f.shows("addDeviceButton"));
        QVERIFY(f.view.click(QStringLiteral("addDeviceButton")));
        QTRY_VERIFY(f.shows("unsavedDevice_1"));
        QCOMPARE(f.view.item(QStringLiteral("unsavedDevice_0"))->property("text").toString(),
                 QStringLiteral("desk  PC (10.0.0.120)"));
        QCOMPARE(f.view.item(QStringLiteral("unsavedDevice_1"))->property("text").toString(),
                 QStringLiteral("Kitchen"));
        saveViewShot(f.view, QStringLiteral("add device panel look-alike"));
        QVERIFY(f.view.click(QStringLiteral("addDeviceCancel")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
    }

    // The panel's list changes by rows, never by a reset: a found device is inserted, a
    // renamed one changes its alias in place, one saved meanwhile is removed.
    void panelChangesByRows()
    {
        Fixture f({});
        NearbyDevicesNotifier &nearby = f.container().notifier(nearbyDevicesProvider);
        nearby.addOrUpdateDevice(found("a"));
        AddDevicePanelModel model(f.container(), f.view.ui->services);
        QCOMPARE(model.rowCount(), 1);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        nearby.addOrUpdateDevice(found("c"));
        QTRY_COMPARE(model.rowCount(), 2);
        Device renamed = found("a");
        renamed.alias = QStringLiteral("a2");
        nearby.addOrUpdateDevice(renamed);
        QTRY_COMPARE(model.data(model.index(0), AddDevicePanelModel::AliasRole).toString(),
                     QStringLiteral("a2"));
        awaitTask(f.container().dispatch(favoritesProvider, UpdateFavoriteDeviceAction{saved("c")}));
        QTRY_COMPARE(model.rowCount(), 1);

        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{AddDevicePanelModel::AliasRole});
    }

    // What cannot be an IPv4 address is refused in the dialog without a look-up; an
    // empty field does nothing; the error row stays while the dialog is open.
    void addressDialogRefusesWhatIsNoAddress()
    {
        Fixture f({});
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_VERIFY(f.shows("addDeviceButton"));
        QVERIFY(f.view.click(QStringLiteral("addDeviceButton")));
        QTRY_VERIFY(f.shows("lookUpIpAddress"));
        QVERIFY(f.view.click(QStringLiteral("lookUpIpAddress")));
        QTRY_VERIFY(f.shows("addressField"));
        QCOMPARE(f.view.ui->navigator.depth(), 1);
        QTRY_VERIFY(f.view.item(QStringLiteral("addressField"))->hasActiveFocus());
        saveViewShot(f.view, QStringLiteral("address dialog"));
        QVERIFY(f.view.click(QStringLiteral("addressSubmit")));
        QTest::qWait(100);
        QVERIFY(!f.shows("lookupFailedRow"));

        QVERIFY(f.view.click(QStringLiteral("addressField")));
        typeText(f.view.window, QStringLiteral("192.168.1.300"));
        QTest::keyClick(f.view.window, Qt::Key_Return);
        QTRY_VERIFY(f.shows("lookupFailedRow"));
        QCOMPARE(f.view.item(QStringLiteral("addressField"))->property("text").toString(),
                 QStringLiteral("192.168.1.300"));
        saveViewShot(f.view, QStringLiteral("address dialog failed"));
        QVERIFY(f.view.click(QStringLiteral("addressCancel")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
    }

    // Every pressable control carries its text (or its tooltip's) as its accessible name,
    // and a press from assistive technology does what a click does.
    void controlsWorkFromAssistiveTechnology_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // What the press shows (nothing: the name alone is checked).
        QTest::addColumn<QString>("shows");
        QTest::newRow("rename") << ""
                                << "renameThisDevice"
                                << "Edit name"
                                << "aliasField";
        QTest::newRow("tile") << ""
                              << "savedDevice_0"
                              << "a"
                              << "deviceEditOk";
        QTest::newRow("delete") << ""
                                << "deleteSavedDevice_0"
                                << "Delete"
                                << "yesButton";
        QTest::newRow("add") << ""
                             << "addDeviceButton"
                             << "Add"
                             << "lookUpIpAddress";
        QTest::newRow("edit name") << "savedDevice_0"
                                   << "deviceEditPencil"
                                   << "Edit name"
                                   << "deviceEditNameField";
        QTest::newRow("capture") << "savedDevice_0"
                                 << "deviceEditCapture"
                                 << "Screen capture"
                                 << "";
        QTest::newRow("hide") << "savedDevice_0"
                              << "deviceEditHide"
                              << "Hide from list"
                              << "";
        QTest::newRow("dialog button") << "savedDevice_0"
                                       << "deviceEditCancel"
                                       << "Cancel"
                                       << "renameThisDevice";
        QTest::newRow("scan") << "addDeviceButton"
                              << "addDeviceScan"
                              << "Refresh"
                              << "";
        QTest::newRow("look up") << "addDeviceButton"
                                 << "lookUpIpAddress"
                                 << "Look up IP address"
                                 << "addressField";
    }
    void controlsWorkFromAssistiveTechnology()
    {
        QFETCH(QString, opener);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, shows);
        Fixture f(named({"a"}));
        QVERIFY(activateViewWindow(f.view.window));
        QTRY_VERIFY(f.shows("savedDevice_0"));
        if (!opener.isEmpty())
            QVERIFY(f.view.click(opener));
        QTRY_VERIFY(isShown(f.view.item(control)));
        // The keyboard reaches it too.
        QVERIFY(viewTabChain(f.view.window).contains(f.view.item(control)));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(f.view.item(control));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        if (!shows.isEmpty()) {
            QVERIFY(accessible->actionInterface());
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(isShown(f.view.item(shows)));
        }
        f.view.ui->navigator.popToFirst();
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
        QTest::qWait(50);
    }

    // Pictures of the page, wide and narrow, light and dark (only with GLINTPANE_VIEW_SHOTS).
    void pageLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<qreal>("tileRadius");
        QTest::newRow("wide light") << 900 << ThemeMode::light << 16.0;
        QTest::newRow("wide dark") << 900 << ThemeMode::dark << 16.0;
        QTest::newRow("narrow light") << 480 << ThemeMode::light << 0.0;
        QTest::newRow("narrow dark") << 480 << ThemeMode::dark << 0.0;
        QTest::newRow("narrow but 500 wide") << 560 << ThemeMode::light << 16.0;
    }
    void pageLayouts()
    {
        QFETCH(int, width);
        QFETCH(ThemeMode, mode);
        QFETCH(qreal, tileRadius);
        FavoriteDevice renamed = saved("Office PC");
        renamed.editedAlias = QStringLiteral("Work laptop");
        FavoriteDevice mac = saved("Studio Mac");
        mac.deviceType = DeviceType::mac;
        Fixture f({renamed, mac, saved("Gaming rig")}, width, 640);
        f.view.ui->theme.setThemeMode(mode);
        QVERIFY(QTest::qWaitForWindowExposed(f.view.window));
        QTRY_COMPARE(f.view.window->width(), width);
        QTRY_VERIFY(f.shows("savedDevice_2"));
        QCOMPARE(f.view.item(QStringLiteral("savedDevice_0"))->property("text").toString(),
                 QStringLiteral("Work laptop"));
        QQuickItem *tile = f.view.item(QStringLiteral("savedDevice_0"));
        QCOMPARE(tile->property("background").value<QQuickItem *>()->property("radius").toReal(), tileRadius);
        saveViewShot(f.view, QStringLiteral("devices page ") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(f.view.click(QStringLiteral("savedDevice_0")));
        QTRY_VERIFY(f.shows("deviceEditOk"));
        saveViewShot(f.view,
                     QStringLiteral("device edit dialog ") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(f.view.click(QStringLiteral("deviceEditCancel")));
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
        QVERIFY(f.view.click(QStringLiteral("addDeviceButton")));
        QTRY_VERIFY(f.shows("lookUpIpAddress"));
        saveViewShot(f.view,
                     QStringLiteral("add device panel ") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(f.view.click(QStringLiteral("lookUpIpAddress")));
        QTRY_VERIFY(f.shows("addressField"));
        saveViewShot(f.view,
                     QStringLiteral("address dialog ") + QString::fromLatin1(QTest::currentDataTag()));
        f.view.ui->navigator.popToFirst();
        QTRY_COMPARE(f.view.ui->navigator.depth(), 0);
        // The panel's opener resumes from the event loop, before the window goes.
        QTest::qWait(50);
    }
};

QTEST_MAIN(TstDevicesPage)
#include "tst_devices_page.moc"
