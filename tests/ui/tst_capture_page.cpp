#include "capture/job/capture_job.h"
#include "capture/platform/fake_capture_service.h"
#include "capture/request/capture_page_actions.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "core/texts/device_type_label.h"
#include "core/texts/locale_settings.h"
#include "core/transfers/progress_notifier.h"
#include "i18n/bundled_language_units.h"
#include "net/favorites/favorite_actions.h"
#include "net/favorites/favorites_notifier.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/server/server_context.h"
#include "net/server/server_notifier.h"
#include "net/server/server_service.h"
#include "support/await_task.h"
#include "support/pairing_peer.h"
#include "support/row_signals.h"
#include "support/scoped_app_locale.h"
#include "support/test_identity.h"
#include "support/wait_until.h"
#include "ui/pages/capture/capture_device_tile.h"
#include "ui/pages/capture/capture_page_model.h"
#include "ui/pages/capture/capture_page_provider.h"
#include "ui/pages/capture/device_type_filter_list_model.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace Glintpane;

// The capture page's list (which found devices are shown, hidden or left out, and in
// which order), its cards, and a user's taps on them against a peer on loopback.

namespace {

// "A:windows B:android": found devices by fingerprint and type, in map order.
QList<Device> found(const QString &text)
{
    QList<Device> devices;
    for (const QString &entry : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString type = entry.section(u':', 1, 1);
        const auto index = std::find(EnumInfo<DeviceType>::names.begin(), EnumInfo<DeviceType>::names.end(),
                                     type.toStdString());
        devices.append(
            Device{.ip = "10.0.0." + entry.section(u':', 0, 0),
                   .fingerprint = entry.section(u':', 0, 0),
                   .alias = entry.section(u':', 0, 0),
                   .deviceType = static_cast<DeviceType>(index - EnumInfo<DeviceType>::names.begin())});
    }
    return devices;
}

// "B A! C~": saved devices in stored order; "!" hides the device, "~" has no pairing.
QList<FavoriteDevice> saved(const QString &text)
{
    QList<FavoriteDevice> favorites;
    for (QString entry : text.split(u' ', Qt::SkipEmptyParts)) {
        FavoriteDevice favorite{.id = entry, .pairId = QStringLiteral("pair")};
        if (entry.endsWith(u'!')) {
            favorite.hideDevice = true;
            entry.chop(1);
        } else if (entry.endsWith(u'~')) {
            favorite.pairId.reset();
            entry.chop(1);
        }
        favorite.fingerprint = entry;
        favorite.alias = entry;
        favorites.append(favorite);
    }
    return favorites;
}

QString fingerprints(const QList<Device> &devices)
{
    QStringList list;
    for (const Device &device : devices)
        list.append(device.fingerprint);
    return list.join(u' ');
}

void attachPage(CapturePageModel &page, Container &container)
{
    page.attach(
        {.container = container,
         .actions = std::make_shared<CapturePageActions>(container, std::make_shared<FakeCaptureService>()),
         .desktop = true,
         .openUrl = {}});
}

// "A B%50 C": cards by key; "%50" shows a transfer half done.
QList<CaptureCard> cards(const QString &text)
{
    QList<CaptureCard> list;
    for (const QString &entry : text.split(u' ', Qt::SkipEmptyParts)) {
        CaptureCard card{.key = entry.section(u'%', 0, 0)};
        card.values.name = card.key;
        if (entry.contains(u'%'))
            card.values.progress = entry.section(u'%', 1).toDouble() / 100;
        list.append(card);
    }
    return list;
}

QString keysOf(const QList<CaptureCard> &list)
{
    QStringList keys;
    for (const CaptureCard &card : list)
        keys.append(card.key);
    return keys.join(u' ');
}

QString keys(const CaptureCardListModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.data(model.index(row), CaptureCardListModel::KeyRole).toString());
    return list.join(u' ');
}

constexpr qint64 bit(DeviceType type)
{
    return qint64(1) << int(type);
}

} // namespace

class TstCapturePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classification_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("hideUnpaired");
        QTest::addColumn<qint64>("hideTypes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hidden");

        QTest::newRow("nothing found") << ""
                                       << "A" << false << qint64(0) << ""
                                       << "";
        QTest::newRow("phones and tablets go nowhere") << "A:android B:ios C:windows"
                                                       << "A B" << false << bit(DeviceType::android) << "C"
                                                       << "";
        QTest::newRow("a saved device not found is not listed") << "A:mac"
                                                                << "B A" << false << qint64(0) << "A"
                                                                << "";
        QTest::newRow("a hidden type hides a saved device") << "A:mac B:windows"
                                                            << "A" << false << bit(DeviceType::mac) << "B"
                                                            << "A";
        QTest::newRow("hide unpaired hides only devices not saved") << "A:linux B:linux C:linux"
                                                                    << "B~" << true << qint64(0) << "B"
                                                                    << "A C";
        QTest::newRow("a saved entry's own hide flag") << "A:linux B:linux"
                                                       << "A! B" << true << qint64(0) << "B"
                                                       << "A";
        QTest::newRow("saved first, in the saved order") << "A:linux C:linux B:linux"
                                                         << "B A" << false << qint64(0) << "B A C"
                                                         << "";
        QTest::newRow("both lists ordered") << "D:mac A:linux E:mac C:linux B:linux"
                                            << "E B A D" << false << bit(DeviceType::mac) << "B A C"
                                            << "E D";
        QTest::newRow("bits above the last type are ignored")
            << "A:linux"
            << "" << false << (qint64(1) << 7 | qint64(1) << 40) << "A"
            << "";
    }

    void classification()
    {
        QFETCH(QString, found);
        QFETCH(QString, saved);
        QFETCH(bool, hideUnpaired);
        QFETCH(qint64, hideTypes);
        const CaptureDeviceLists model =
            classifyCaptureDevices(::found(found), ::saved(saved), false, {hideUnpaired, hideTypes});
        QTEST(fingerprints(model.shownDevices), "shown");
        QTEST(fingerprints(model.hiddenDevices), "hidden");
        QCOMPARE(model.savedDevices, ::saved(saved));
    }

    void hiddenTypesInDeclarationOrder()
    {
        QCOMPARE(hiddenDeviceTypesOf(bit(DeviceType::thisDevice) | bit(DeviceType::mac) | qint64(1) << 9),
                 (QList<DeviceType>{DeviceType::mac, DeviceType::thisDevice}));
    }

    // The model follows the devices and its two settings, and no other setting.
    void rebuiltOnlyOnItsInputs()
    {
        PairingPeer self(TestIdentity::server(), "Desk");
        Container &container = self.container();
        QCOMPARE(container.read(capturePageProvider).shownDevices.size(), 0);
        int rebuilds = 0;
        container.listen(capturePageProvider, this, [&rebuilds] { ++rebuilds; });

        container.notifier(nearbyDevicesProvider).addOrUpdateDevice(found("A:linux").first());
        QCOMPARE(rebuilds, 1);
        awaitTask(container.notifier(settingsProvider).setIncludeCursor(true));
        awaitTask(container.notifier(settingsProvider).setCaptureMode(1));
        QCOMPARE(rebuilds, 1);
        awaitTask(container.notifier(settingsProvider).setHideUnpaired(true));
        QCOMPARE(rebuilds, 2);
        QCOMPARE(fingerprints(container.read(capturePageProvider).hiddenDevices), QStringLiteral("A"));
    }

    void cardValues_data()
    {
        QTest::addColumn<std::optional<FavoriteDevice>>("savedEntry");
        QTest::addColumn<bool>("windowMode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("paired");
        QTest::addColumn<std::optional<qint64>>("monitor");

        const FavoriteDevice paired = saved("A").first();
        const std::optional<qint64> none;
        QTest::newRow("not saved") << std::optional<FavoriteDevice>() << false << "Found *" << false << none;
        QTest::newRow("saved without pairing") << std::optional<FavoriteDevice>(saved("A~").first()) << false
                                               << "A *" << false << std::optional<qint64>(0);
        QTest::newRow("paired, no monitor stored")
            << std::optional<FavoriteDevice>(paired) << false << "A" << true << std::optional<qint64>(0);
        QTest::newRow("paired, monitor stored")
            << std::optional<FavoriteDevice>(paired.copyWith({.monitor = 1})) << false << "A" << true
            << std::optional<qint64>(1);
        QTest::newRow("window mode: no chip")
            << std::optional<FavoriteDevice>(paired) << true << "A" << true << none;
        QTest::newRow("edited name") << std::optional<FavoriteDevice>(
                                            paired.copyWith({.editedAlias = "Mine"}))
                                     << false << "Mine" << true << std::optional<qint64>(0);
    }

    void cardValues()
    {
        QFETCH(std::optional<FavoriteDevice>, savedEntry);
        QFETCH(bool, windowMode);
        const Device device{
            .ip = "10.0.0.5", .alias = "Found", .deviceType = DeviceType::mac, .monitorCount = 2};
        const CaptureCardValues values = captureTileValues(device, savedEntry, windowMode, std::nullopt);
        QTEST(values.name, "name");
        QTEST(values.paired, "paired");
        QTEST(values.monitor, "monitor");
        // No model: the type's name stands in.
        QCOMPARE(values.modelText, QStringLiteral("Mac"));
        QCOMPARE(values.info, QStringLiteral("10.0.0.5"));

        // One monitor: no chip, whatever is stored.
        const Device single = device.copyWith({.monitorCount = 1});
        QCOMPARE(captureTileValues(single, savedEntry, windowMode, std::nullopt).monitor, std::nullopt);
    }

    void monitorChoices()
    {
        QCOMPARE(nextMonitor(0, 3), 1);
        QCOMPARE(nextMonitor(2, 3), 0);
        QCOMPARE(nextMonitor(1, 2), 0);
        QCOMPARE(checkedThisDeviceMonitor(std::nullopt, 1), std::nullopt);
        QCOMPARE(checkedThisDeviceMonitor(1, std::nullopt), std::nullopt);
        QCOMPARE(checkedThisDeviceMonitor(std::nullopt, 2), std::optional<qint64>(0));
        // A display unplugged: back to the first.
        QCOMPARE(checkedThisDeviceMonitor(2, 2), std::optional<qint64>(0));
        QCOMPARE(checkedThisDeviceMonitor(1, 3), std::optional<qint64>(1));
    }

    void transferProgress()
    {
        ProgressNotifier progress(nullptr);
        ReceiveSessionState session{.sessionId = "s", .sender = Device{.ip = "10.0.0.5"}};
        session.files.insert("skipped", ReceivingFile{.file = FileDto{.id = "skipped", .size = 1000},
                                                      .status = FileStatus::skipped});
        session.files.insert("half", ReceivingFile{.file = FileDto{.id = "half", .size = 301}});
        progress.setProgress(SessionId("s"), FileId("half"), 0.5);
        QCOMPARE(transferProgressFrom("10.0.0.6", session, progress), std::nullopt);
        QCOMPARE(transferProgressFrom("10.0.0.5", std::nullopt, progress), std::nullopt);
        QCOMPARE(*transferProgressFrom("10.0.0.5", session, progress), 151.0 / 301.0);

        ReceiveSessionState empty{.sessionId = "e", .sender = Device{.ip = "10.0.0.5"}};
        empty.files.insert("a", ReceivingFile{.file = FileDto{.id = "a", .size = 0}});
        QCOMPARE(*transferProgressFrom("10.0.0.5", empty, progress), 0.0);
    }

    // A tap on an unpaired card asks to pair; on a paired one it asks for a capture and
    // the monitor chip stores the next monitor.
    void tapsReachThePeer()
    {
        PairingPeer desk(TestIdentity::server(), "Desk");
        const Device deskDevice = desk.asDevice();
        PairingPeer self(TestIdentity::client(), "Laptop");
        Container &container = self.container();
        CapturePageModel page(nullptr);
        attachPage(page, container);
        container.notifier(nearbyDevicesProvider).addOrUpdateDevice(deskDevice);
        QCOMPARE(page.shownCards()->rowCount(), 1);
        QCOMPARE(page.shownCards()->cards().first().values.name, QStringLiteral("Desk *"));
        QVERIFY(!page.isPlaceholderShown());

        page.tapCard(page.shownCards()->cards().first().target);
        QVERIFY(waitUntil([&] { return self.ui().requests.contains("confirm: Pair with Desk?"); }));

        FavoriteDevice entry{.id = "d",
                             .fingerprint = deskDevice.fingerprint,
                             .ip = deskDevice.ip,
                             .port = deskDevice.port,
                             .alias = "Desk",
                             .pairId = "pair"};
        awaitTask(container.dispatch(favoritesProvider, UpdateFavoriteDeviceAction{entry}));
        QCOMPARE(page.shownCards()->cards().first().values.monitor, std::optional<qint64>(0));
        page.tapMonitor(page.shownCards()->cards().first().target);
        QVERIFY(waitUntil([&] { return self.favorites().first().monitor == std::optional<qint64>(1); }));
        QCOMPARE(page.shownCards()->cards().first().values.monitor, std::optional<qint64>(1));

        page.tapCard(page.shownCards()->cards().first().target);
        QVERIFY(waitUntil(
            [&] { return self.networkLog().contains("[TCP] Sending /CAPTURE:SCREEN to Desk, 127.0.0.1"); }));
        // The request ends before the peers go.
        QVERIFY(waitUntil([&] {
            const QString last = self.networkLog().last();
            return last.startsWith("[TCP] Capture response from Desk") ||
                   last.startsWith("[TCP] Error /CAPTURE");
        }));
    }

    // A tap on a paired computer's card asks it for the card's target with the page's
    // mode and cursor option, and the computer asked grabs what the request says.
    void aTapReachesTheGrabber_data()
    {
        QTest::addColumn<CaptureMode>("mode");
        QTest::addColumn<std::optional<qint64>>("storedMonitor");
        QTest::addColumn<bool>("cursor");
        QTest::addColumn<CaptureTarget>("grabbed");

        using Monitor = std::optional<qint64>;
        QTest::newRow("screen: the stored monitor")
            << CaptureMode::screen << Monitor(1) << false << CaptureTarget{.monitor = 1};
        QTest::newRow("screen: none stored is the first")
            << CaptureMode::screen << Monitor() << true << CaptureTarget{.monitor = 0, .includeCursor = true};
        QTest::newRow("window: no monitor")
            << CaptureMode::window << Monitor(1) << true
            << CaptureTarget{.mode = CaptureMode::window, .includeCursor = true};
    }

    void aTapReachesTheGrabber()
    {
        QFETCH(CaptureMode, mode);
        QFETCH(std::optional<qint64>, storedMonitor);
        QFETCH(bool, cursor);
        QFETCH(CaptureTarget, grabbed);
        const FavoriteDevice laptopAtDesk{.id = "laptop",
                                          .fingerprint = TestIdentity::client().fingerprint,
                                          .ip = "127.0.0.1",
                                          .alias = "Laptop",
                                          .pairId = "desk"};
        PairingPeer desk(TestIdentity::server(), "Desk", {laptopAtDesk});
        const Device deskDevice = desk.asDevice();
        const FavoriteDevice deskAtLaptop{.id = "desk",
                                          .fingerprint = deskDevice.fingerprint,
                                          .ip = deskDevice.ip,
                                          .port = deskDevice.port,
                                          .alias = "Desk",
                                          .pairId = "laptop",
                                          .monitor = storedMonitor};
        PairingPeer self(TestIdentity::client(), "Laptop", {deskAtLaptop});
        // The image goes back to the laptop's server.
        awaitTask(desk.container().dispatch(
            favoritesProvider, UpdateFavoriteDeviceAction{laptopAtDesk.copyWith({.port = self.port})}));
        Container &container = self.container();
        CapturePageModel page(nullptr);
        attachPage(page, container);
        container.notifier(nearbyDevicesProvider).addOrUpdateDevice(deskDevice);
        page.selectMode(mode);
        awaitTask(container.notifier(settingsProvider).setIncludeCursor(cursor));
        QCOMPARE(page.shownCards()->rowCount(), 1);

        page.tapCard(page.shownCards()
                         ->data(page.shownCards()->index(0), CaptureCardListModel::TargetRole)
                         .value<CaptureTarget>());
        QVERIFY(waitUntil([&] { return desk.fixture.captureJobs->jobs.size() == 1; }));
        const CaptureJobRequest request = desk.fixture.captureJobs->jobs.first();
        QCOMPARE(request.capture.captureMode, captureModeNumber(mode));
        QCOMPARE(request.capture.monitor, grabbed.monitor);
        QCOMPARE(request.capture.includeCursor, std::optional<bool>(cursor));

        QVERIFY(QDir().mkpath(desk.fixture.galleryDirectory()));
        auto capture = std::make_shared<FakeCaptureService>();
        CaptureJob job(desk.container(), capture);
        awaitTask(job.runCaptureJob(request));
        QCOMPARE(capture->calls.size(), 1);
        QCOMPARE(capture->calls.first().target, grabbed);
    }

    // A new list of cards changes only the rows that differ, and never resets the model.
    void cardRowsChangeOneByOne_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("changed");

        QTest::newRow("the same list") << "A B C"
                                       << "A B C" << 0 << 0 << 0 << 0;
        QTest::newRow("one found") << "A C"
                                   << "A B C" << 1 << 0 << 0 << 0;
        QTest::newRow("one gone") << "A B C"
                                  << "A C" << 0 << 1 << 0 << 0;
        QTest::newRow("a progress tick") << "A B%10 C"
                                         << "A B%20 C" << 0 << 0 << 0 << 1;
        QTest::newRow("a transfer starts") << "A B C"
                                           << "A B%0 C" << 0 << 0 << 0 << 1;
        QTest::newRow("moved to the front") << "A B C"
                                            << "C A B" << 0 << 0 << 1 << 0;
        QTest::newRow("all at once") << "A B C D"
                                     << "D E%5 B" << 1 << 2 << 1 << 0;
        QTest::newRow("from nothing") << ""
                                      << "A B" << 2 << 0 << 0 << 0;
        QTest::newRow("to nothing") << "A B"
                                    << "" << 0 << 2 << 0 << 0;
    }

    void cardRowsChangeOneByOne()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        CaptureCardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCards(cards(before));
        RowSignals spies(&model);
        model.setCards(cards(after));

        QCOMPARE(keys(model), keysOf(cards(after)));
        QCOMPARE(model.cards(), cards(after));
        QTEST(int(spies.inserted.count()), "inserted");
        QTEST(int(spies.removed.count()), "removed");
        QTEST(int(spies.moved.count()), "moved");
        QTEST(int(spies.changed.count()), "changed");
        QCOMPARE(spies.reset.count(), 0);
        QCOMPARE(spies.layout.count(), 0);
    }

    // A transfer's progress changes the progress of its sender's card and nothing else
    // of the page.
    void aProgressTickChangesOneRow()
    {
        PairingPeer self(TestIdentity::client(), "Laptop");
        Container &container = self.container();
        CapturePageModel page(nullptr);
        attachPage(page, container);
        for (const Device &device : found("A:linux B:windows C:mac"))
            container.notifier(nearbyDevicesProvider).addOrUpdateDevice(device);
        QCOMPARE(keys(*page.shownCards()), QStringLiteral("10.0.0.A 10.0.0.B 10.0.0.C"));
        QAbstractItemModelTester tester(page.shownCards(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        RowSignals spies(page.shownCards());
        QSignalSpy thisDevice(&page, &CapturePageModel::thisDeviceCardChanged);
        QSignalSpy placeholder(&page, &CapturePageModel::placeholderChanged);

        ReceiveSessionState session{.sessionId = "s", .sender = Device{.ip = "10.0.0.B"}};
        session.files.insert("f", ReceivingFile{.file = FileDto{.id = "f", .size = 100}});
        container.notifier(serverProvider).service().context().update([&](std::optional<ServerState> state) {
            ServerState next = state.value_or(ServerState{});
            next.session = session;
            return std::optional<ServerState>(next);
        });
        QCOMPARE(spies.changed.count(), 1);
        container.read(progressProvider).setProgress(SessionId("s"), FileId("f"), 0.25);
        QCOMPARE(spies.changed.count(), 2);

        const QList<QVariant> tick = spies.changed.last();
        QCOMPARE(tick.at(0).toModelIndex().row(), 1);
        QCOMPARE(tick.at(1).toModelIndex().row(), 1);
        QCOMPARE(tick.at(2).value<QList<int>>(), QList<int>{CaptureCardListModel::ProgressRole});
        QCOMPARE(page.shownCards()->cards().at(1).values.progress, std::optional<double>(0.25));
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.moved.count(), 0);
        QCOMPARE(spies.reset.count() + spies.layout.count(), 0);
        QCOMPARE(thisDevice.count(), 0);
        QCOMPARE(placeholder.count(), 0);

        // A quick option changes the options and no card.
        spies.clear();
        QSignalSpy options(&page, &CapturePageModel::optionsChanged);
        awaitTask(container.notifier(settingsProvider).setIncludeCursor(!page.includeCursor()));
        QCOMPARE(options.count(), 1);
        QCOMPARE(spies.changed.count(), 0);
        QCOMPARE(thisDevice.count(), 0);
    }

    // The type filter's entries change one by one, whether the page or the settings hide
    // a type: the row of an untouched type keeps its delegate, and so the focus.
    void filterEntriesChangeOneByOne_data()
    {
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<qint64>("hidden");
        QTest::addColumn<QList<int>>("changedRows");

        const qint64 none = 0;
        QTest::newRow("the page hides one") << true << bit(DeviceType::windows) << QList<int>{1};
        QTest::newRow("the page hides two")
            << true << (bit(DeviceType::mac) | bit(DeviceType::thisDevice)) << QList<int>{0, 3};
        QTest::newRow("the settings hide one") << false << bit(DeviceType::linux) << QList<int>{2};
        QTest::newRow("the settings hide a type the menu lacks")
            << false << bit(DeviceType::android) << QList<int>{};
        QTest::newRow("nothing hidden") << false << none << QList<int>{};
    }

    void filterEntriesChangeOneByOne()
    {
        QFETCH(bool, fromPage);
        QFETCH(qint64, hidden);
        QFETCH(QList<int>, changedRows);
        PairingPeer self(TestIdentity::client(), "Laptop");
        Container &container = self.container();
        CapturePageModel page(nullptr);
        attachPage(page, container);
        DeviceTypeFilterListModel *entries = page.filterItems();
        QAbstractItemModelTester tester(entries, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<DeviceType> menu{DeviceType::mac, DeviceType::windows, DeviceType::linux,
                                     DeviceType::thisDevice};
        QCOMPARE(entries->rowCount(), int(menu.size()));
        RowSignals spies(entries);

        if (fromPage) {
            for (const DeviceType type : menu) {
                if (hidden & bit(type))
                    page.toggleType(type);
            }
            QVERIFY(waitUntil([&] { return container.read(settingsProvider).hideDeviceTypes == hidden; }));
        } else {
            awaitTask(container.notifier(settingsProvider).setHideDeviceTypes(hiddenDeviceTypesOf(hidden)));
        }

        QList<int> rows;
        for (const QList<QVariant> &change : spies.changed) {
            QCOMPARE(change.at(0).toModelIndex().row(), change.at(1).toModelIndex().row());
            QCOMPARE(change.at(2).value<QList<int>>(), QList<int>{DeviceTypeFilterListModel::ShownRole});
            rows.append(change.at(0).toModelIndex().row());
        }
        QCOMPARE(rows, changedRows);
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.moved.count(), 0);
        QCOMPARE(spies.reset.count() + spies.layout.count(), 0);
        for (int row = 0; row < menu.size(); ++row) {
            const QModelIndex index = entries->index(row);
            QCOMPARE(index.data(DeviceTypeFilterListModel::TypeRole).value<DeviceType>(), menu.at(row));
            QCOMPARE(index.data(DeviceTypeFilterListModel::ShownRole).toBool(),
                     !(hidden & bit(menu.at(row))));
        }
    }

    // A change of language renames this computer's card and a found device's model text
    // standing in for its type, without a scan.
    void cardsFollowTheLanguage()
    {
        BundledLanguageUnits::install();
        PairingPeer self(TestIdentity::client(), "Laptop");
        Container &container = self.container();
        CapturePageModel page(nullptr);
        attachPage(page, container);
        container.notifier(nearbyDevicesProvider).addOrUpdateDevice(found("A:unknown").first());
        QCOMPARE(page.thisDeviceCard().value("name").toString(), deviceTypeLabel(DeviceType::thisDevice));
        QCOMPARE(page.shownCards()->cards().first().values.modelText, QStringLiteral("Unknown"));
        RowSignals spies(page.shownCards());
        QSignalSpy thisDevice(&page, &CapturePageModel::thisDeviceCardChanged);

        const ScopedAppLocale language(AppLocale::de);
        QVERIFY(deviceTypeLabel(DeviceType::thisDevice) != QStringLiteral("This Device"));
        QVERIFY(deviceTypeLabel(DeviceType::unknown) != QStringLiteral("Unknown"));
        QCOMPARE(page.thisDeviceCard().value("name").toString(), deviceTypeLabel(DeviceType::thisDevice));
        QCOMPARE(page.shownCards()->cards().first().values.modelText, deviceTypeLabel(DeviceType::unknown));
        QCOMPARE(page.filterItems()->index(0).data(DeviceTypeFilterListModel::LabelRole).toString(),
                 deviceTypeLabel(DeviceType::mac));
        QCOMPARE(thisDevice.count(), 1);
        // The card changes in place.
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.reset.count(), 0);
        QCOMPARE(spies.changed.count(), 1);
    }

    // This computer's card follows the type filter and its monitor chip cycles unstored.
    void thisDeviceCard()
    {
        PairingPeer self(TestIdentity::client(), "Laptop");
        Container &container = self.container();
        CapturePageModel page(nullptr);
        attachPage(page, container);
        QVERIFY(!page.isThisDeviceHidden());
        QVERIFY(!page.isPlaceholderShown());
        page.toggleType(DeviceType::thisDevice);
        QVERIFY(page.isThisDeviceHidden());
        QVERIFY(waitUntil(
            [&] { return container.read(settingsProvider).hideDeviceTypes == bit(DeviceType::thisDevice); }));
        QVERIFY(page.isPlaceholderShown());
        page.toggleType(DeviceType::android);
        QCOMPARE(container.read(settingsProvider).hideDeviceTypes, bit(DeviceType::thisDevice));
    }
};

QTEST_GUILESS_MAIN(TstCapturePage)
#include "tst_capture_page.moc"
