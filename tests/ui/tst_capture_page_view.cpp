// The capture page as a person uses it in the window: found computers and this one as
// cards, the monitor chip, the mode tabs, the hidden section and the quick options,
// pressed through the view. With GLINTPANE_VIEW_SHOTS set to a folder the test also
// saves a picture of each form there.
#include "capture/platform/fake_capture_service.h"
#include "capture/request/capture_page_actions.h"
#include "core/settings/settings_notifier.h"
#include "core/state/container.h"
#include "core/texts/device_type_label.h"
#include "core/texts/locale_settings.h"
#include "core/transfers/progress_notifier.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/nearby/peer_probe.h"
#include "net/server/server_context.h"
#include "net/server/server_notifier.h"
#include "net/server/server_service.h"
#include "support/fake_peer_probe.h"
#include "support/main_view_window.h"
#include "support/pairing_peer.h"
#include "support/scoped_app_locale.h"
#include "support/test_identity.h"
#include "ui/pages/capture/capture_page_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

using namespace Glintpane;

Q_IMPORT_QML_PLUGIN(Glintpane_UiPlugin)

Q_DECLARE_METATYPE(ThemeMode)

namespace {

FavoriteDevice saved(const QString &fingerprint, const QString &alias, bool hidden)
{
    return FavoriteDevice{.id = fingerprint,
                          .fingerprint = fingerprint,
                          .ip = "10.0.0.1",
                          .port = 53317,
                          .alias = alias,
                          .deviceType = DeviceType::windows,
                          .pairId = "pair-" + fingerprint,
                          .hideDevice = hidden};
}

Device found(const QString &fingerprint, const QString &alias, const QString &ip, DeviceType type,
             std::optional<qint64> monitors, std::optional<QString> model = std::nullopt)
{
    return Device{.ip = ip,
                  .port = 53317,
                  .fingerprint = fingerprint,
                  .alias = alias,
                  .deviceModel = std::move(model),
                  .deviceType = type,
                  .monitorCount = monitors};
}

// The texts of the labels shown within an item.
QStringList labelTexts(QQuickItem *root)
{
    QStringList texts;
    if (!root || !isShown(root))
        return texts;
    if (root->inherits("QQuickText"))
        texts.append(root->property("text").toString());
    for (QQuickItem *child : root->childItems())
        texts.append(labelTexts(child));
    return texts;
}

} // namespace

class TstCapturePageView : public QObject
{
    Q_OBJECT

    std::unique_ptr<PairingPeer> m_self;
    std::unique_ptr<MainViewWindow> m_view;

    // A window whose capture page lists two found computers (one paired, with two
    // monitors), one saved hidden one and a phone that is never listed.
    bool open(int width, ThemeMode mode)
    {
        const QList<Device> devices{found("studio", "Studio", "10.0.0.7", DeviceType::mac, 1),
                                    found("desk", "Desk", "10.0.0.12", DeviceType::windows, 2, "Workstation"),
                                    found("attic", "Attic PC", "10.0.0.30", DeviceType::linux, 1),
                                    found("phone", "Phone", "10.0.0.40", DeviceType::android, 1)};
        // They all answer when the nearby list checks on them.
        auto probe = std::make_shared<FakePeerProbe>();
        for (const Device &device : devices)
            probe->answerAs(device);
        m_self = std::make_unique<PairingPeer>(
            TestIdentity::client(), "Laptop",
            QList<FavoriteDevice>{saved("desk", "Desk", false), saved("attic", "Attic PC", true)},
            std::chrono::milliseconds(100), QList<Override>{peerProbeProvider.overrideWith(probe)});
        Container &container = m_self->container();
        m_view = std::make_unique<MainViewWindow>(true);
        m_view->ui->theme.setThemeMode(mode);
        m_view->ui->capturePage.attach({.container = container,
                                        .actions = std::make_shared<CapturePageActions>(
                                            container, std::make_shared<FakeCaptureService>()),
                                        .desktop = true,
                                        .openUrl = {}});
        for (const Device &device : devices)
            container.notifier(nearbyDevicesProvider).addOrUpdateDevice(device);
        m_view->window->resize(width, 708);
        return QTest::qWaitForWindowExposed(m_view->window);
    }

    QQuickItem *item(const QString &name) const { return m_view->item(name); }

    // Scrolls the page until the named item is in sight, then clicks it.
    bool scrollAndClick(const QString &name) const
    {
        QQuickItem *list = item("captureList");
        QQuickItem *target = item(name);
        if (!list || !target)
            return false;
        const qreal y = target->mapToItem(list->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        const qreal most = list->property("contentHeight").toReal() - list->height();
        list->setProperty("contentY", std::clamp(y - 100, 0.0, std::max(0.0, most)));
        return m_view->click(name);
    }

private Q_SLOTS:
    void initTestCase() { ViewWarnings::install(); }

    void cleanup()
    {
        m_view.reset();
        m_self.reset();
        ViewWarnings::verifyNone();
    }

    void pageAsUsed_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("wide light") << 820 << ThemeMode::light;
        QTest::newRow("wide dark") << 820 << ThemeMode::dark;
        QTest::newRow("narrow light") << 480 << ThemeMode::light;
        QTest::newRow("narrow dark") << 480 << ThemeMode::dark;
    }

    void pageAsUsed()
    {
        QFETCH(int, width);
        QFETCH(ThemeMode, mode);
        QVERIFY(open(width, mode));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());

        // Saved devices first; the saved hidden one and the phone are not among them.
        QTRY_VERIFY(isShown(item("deviceCard_10.0.0.12")));
        QVERIFY(isShown(item("deviceCard_10.0.0.7")));
        QVERIFY(isShown(item("deviceCard_this_device")));
        QVERIFY(!isShown(item("deviceCard_10.0.0.30")));
        QVERIFY(!item("deviceCard_10.0.0.40"));
        QVERIFY(item("deviceCard_10.0.0.12")->y() < item("deviceCard_10.0.0.7")->y());
        QVERIFY(!isShown(item("devicePlaceholder")));
        QVERIFY(isShown(item("quickOptionsButton")));
        saveViewShot(*m_view, "capture " + tag);

        // The chip of the paired computer with two monitors moves to the next one.
        QVERIFY(isShown(item("monitorChip_10.0.0.12")));
        QVERIFY(!isShown(item("monitorChip_10.0.0.7")));
        QVERIFY(m_view->click("monitorChip_10.0.0.12"));
        QTRY_COMPARE(m_self->favorites().first().monitor, std::optional<qint64>(1));

        // The hidden section holds the hidden saved computer.
        QVERIFY(scrollAndClick("hiddenToggle"));
        QTRY_VERIFY(isShown(item("deviceCard_10.0.0.30")));
        QVERIFY(isShown(item("needHelp")));
        // It scrolls into sight by itself.
        QTRY_VERIFY(item("captureList")->property("atYEnd").toBool());
        saveViewShot(*m_view, "capture hidden open " + tag);
        QVERIFY(scrollAndClick("hiddenToggle"));
        QTRY_VERIFY(!isShown(item("deviceCard_10.0.0.30")));

        // A tap on the unpaired computer asks to pair with it.
        QVERIFY(scrollAndClick("deviceCard_10.0.0.7"));
        QTRY_VERIFY(m_self->ui().requests.contains("confirm: Pair with Studio?"));

        // Window mode offers no monitor, and is stored.
        QVERIFY(scrollAndClick("modeTab1"));
        QTRY_VERIFY(!isShown(item("monitorChip_10.0.0.12")));
        QTRY_COMPARE(m_self->container().read(settingsProvider).captureMode, 1);
        QVERIFY(m_view->click("modeTab0"));
        QTRY_VERIFY(isShown(item("monitorChip_10.0.0.12")));

        // The quick options write their settings at once; Escape closes the sheet.
        QVERIFY(m_view->click("quickOptionsButton"));
        QTRY_VERIFY(isShown(item("includeCursorSwitch")));
        saveViewShot(*m_view, "capture quick options " + tag);
        const bool cursor = m_self->container().read(settingsProvider).includeCursor;
        QCOMPARE(item("includeCursorSwitch")->property("checked").toBool(), cursor);
        QVERIFY(m_view->click("includeCursorSwitch"));
        QTRY_COMPARE(m_self->container().read(settingsProvider).includeCursor, !cursor);
        QCOMPARE(item("includeCursorSwitch")->property("checked").toBool(), !cursor);
        QTest::keyClick(m_view->window, Qt::Key_Escape);
        QTRY_VERIFY(!item("includeCursorSwitch"));
    }

    // The capture a computer sends back (its transfer running, ticking and ending) and
    // its announcements leave its card in place, with the focus on it.
    void focusStaysOnTheCard()
    {
        QVERIFY(open(820, ThemeMode::light));
        QTRY_VERIFY(isShown(item("deviceCard_10.0.0.12")));
        const QPointer<QQuickItem> card = item("deviceCard_10.0.0.12");
        card->forceActiveFocus();
        QVERIFY(card->hasActiveFocus());

        Container &container = m_self->container();
        ServerContext &server = container.notifier(serverProvider).service().context();
        const auto setSession = [&server](std::optional<ReceiveSessionState> session) {
            server.update([&session](std::optional<ServerState> state) {
                ServerState next = state.value_or(ServerState{});
                next.session = session;
                return std::optional<ServerState>(next);
            });
        };
        ReceiveSessionState session{.sessionId = "s",
                                    .sender = found("desk", "Desk", "10.0.0.12", DeviceType::windows, 2)};
        session.files.insert("f", ReceivingFile{.file = FileDto{.id = "f", .size = 100}});
        setSession(session);
        container.read(progressProvider).setProgress(SessionId("s"), FileId("f"), 0.5);
        QTRY_VERIFY(isShown(card->findChild<QQuickItem *>("transferProgress")));
        container.notifier(nearbyDevicesProvider)
            .addOrUpdateDevice(found("desk", "Desk", "10.0.0.12", DeviceType::windows, 2, "Workstation"));
        setSession(std::nullopt);
        QTRY_VERIFY(!isShown(card->findChild<QQuickItem *>("transferProgress")));

        QVERIFY(card);
        QCOMPARE(item("deviceCard_10.0.0.12"), card.data());
        QVERIFY(card->hasActiveFocus());
    }

    // A change of language renames this computer's card and the type standing in for a
    // found computer's missing model at once, with no scan in between.
    void cardsFollowTheLanguage()
    {
        QVERIFY(open(820, ThemeMode::light));
        m_self->container()
            .notifier(nearbyDevicesProvider)
            .addOrUpdateDevice(found("odd", "Odd", "10.0.0.50", DeviceType::unknown, 1));
        QTRY_VERIFY(isShown(item("deviceCard_10.0.0.50")));
        QVERIFY(isShown(item("deviceCard_this_device")));
        QVERIFY(labelTexts(item("deviceCard_this_device")).contains("This Device"));
        QVERIFY(labelTexts(item("deviceCard_10.0.0.50")).contains("Unknown"));

        const ScopedAppLocale language(AppLocale::de);
        const QString thisDevice = deviceTypeLabel(DeviceType::thisDevice);
        const QString unknown = deviceTypeLabel(DeviceType::unknown);
        QVERIFY(thisDevice != QStringLiteral("This Device") && unknown != QStringLiteral("Unknown"));
        QTRY_VERIFY2(labelTexts(item("deviceCard_this_device")).contains(thisDevice),
                     qPrintable(labelTexts(item("deviceCard_this_device")).join(", ")));
        QTRY_VERIFY2(labelTexts(item("deviceCard_10.0.0.50")).contains(unknown),
                     qPrintable(labelTexts(item("deviceCard_10.0.0.50")).join(", ")));
        QCOMPARE(item("deviceCard_this_device")->property("accessibleName").toString(), thisDevice);
    }

    // A card reached by Tab wears the focus ring; under the pointer it does not.
    void aFocusedCardWearsTheRing()
    {
        QVERIFY(open(820, ThemeMode::light));
        QVERIFY(activateViewWindow(m_view->window));
        QTRY_VERIFY(isShown(item("deviceCard_10.0.0.12")));
        QQuickItem *card = item("deviceCard_10.0.0.12");
        QVERIFY(tabToViewItem(m_view->window, card->objectName()));
        QTRY_VERIFY(focusRingShown(m_view->window, card));
        QTest::keyClick(m_view->window, Qt::Key_Tab);
        QTRY_VERIFY(!card->hasActiveFocus());
        QTest::mouseMove(m_view->window,
                         card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
        QTRY_VERIFY(!focusRingShown(m_view->window, card));
    }

    // Views read every value of the shared enumerations by its record name.
    void enumerationsReadByName_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("value");
        for (const CaptureMode mode : enumValues<CaptureMode>())
            QTest::newRow(qPrintable(enumText(mode))) << "CaptureModes." + enumText(mode) << enumIndex(mode);
        for (const DeviceType type : enumValues<DeviceType>())
            QTest::newRow(qPrintable(enumText(type))) << "DeviceTypes." + enumText(type) << enumIndex(type);
    }

    void enumerationsReadByName()
    {
        QFETCH(QString, expression);
        QFETCH(int, value);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            ("import QtQml\nimport Glintpane.Ui\nQtObject { property var value: " + expression + " }")
                .toUtf8(),
            QUrl());
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("value"), QVariant(value));
    }

    // Hiding the type "This Device" moves its card into the hidden section.
    void thisDeviceFollowsTheFilter()
    {
        QVERIFY(open(820, ThemeMode::light));
        QVERIFY(m_view->click("filterButton"));
        QTRY_VERIFY(isShown(item("filterItem6")));
        QVERIFY(m_view->click("filterItem6"));
        QTRY_COMPARE(m_self->container().read(settingsProvider).hideDeviceTypes, qint64(1) << 6);
        // Switched by the keyboard, an entry keeps the focus while the settings follow.
        QObject *menu = item("filterButton")->findChild<QObject *>("filterMenu");
        QVERIFY(menu);
        // The menu focuses its first entry once it has opened.
        QTRY_VERIFY(menu->property("opened").toBool());
        QPointer<QQuickItem> windows = item("filterItem3");
        windows->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_view->window, Qt::Key_Space);
        QTRY_COMPARE(m_self->container().read(settingsProvider).hideDeviceTypes, qint64(1) << 6 | qint64(1)
                                                                                                      << 3);
        QVERIFY(windows && windows->hasActiveFocus());
        saveViewShot(*m_view, "capture filter menu");
        QTest::keyClick(m_view->window, Qt::Key_Space);
        QTRY_COMPARE(m_self->container().read(settingsProvider).hideDeviceTypes, qint64(1) << 6);
        QVERIFY(windows && windows->hasActiveFocus());
        QTest::keyClick(m_view->window, Qt::Key_Escape);
        QTRY_VERIFY(!isShown(item("deviceCard_this_device")));
        QVERIFY(scrollAndClick("hiddenToggle"));
        QTRY_VERIFY(isShown(item("deviceCard_this_device")));
    }
};

QTEST_MAIN(TstCapturePageView)
#include "tst_capture_page_view.moc"
