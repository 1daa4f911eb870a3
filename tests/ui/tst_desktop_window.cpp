#include "support/fake_tray_service.h"
#include "support/fake_window_frame_brightness.h"
#include "support/fake_window_geometry_store.h"
#include "ui/desktop/main_window_controller.h"
#include "ui/desktop/tray_controller.h"
#include "ui/desktop/window_brightness_controller.h"
#include "ui/desktop/window_frame_brightness_x11.h"
#include "ui/desktop/window_geometry_service.h"
#include "ui/desktop/window_operations.h"
#include "ui/desktop/window_placement.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

using namespace Glintpane;

using namespace std::chrono_literals;
Q_DECLARE_METATYPE(StartupVisibility)

namespace {

// A main window with its controller, on the test's own 1920x1080 display.
struct WindowFixture
{
    FakeWindowGeometryStore &store;
    bool closeToTray = true;
    bool trayAvailable = true;
    int quits = 0;
    QWindow window;
    WindowGeometryService geometry{store};
    std::unique_ptr<MainWindowController> controller;

    explicit WindowFixture(FakeWindowGeometryStore &s, std::chrono::milliseconds saveDelay = 20ms) : store(s)
    {
        restoreWindowGeometry(window, geometry);
        controller = std::make_unique<MainWindowController>(window, &geometry,
                                                            MainWindowHooks{[this] { return closeToTray; },
                                                                            [this] { return trayAvailable; },
                                                                            [this] { ++quits; }},
                                                            saveDelay);
    }

    // Shows the window and lets the moves and resizes of showing it settle.
    bool showAndWait()
    {
        window.show();
        const bool exposed = QTest::qWaitForWindowExposed(&window);
        controller->savePendingGeometry();
        return exposed;
    }
};

QByteArray themeVariantOf(QWindow &window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11->display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, static_cast<::Window>(window.winId()),
                       XInternAtom(display, "_GTK_THEME_VARIANT", False), 0, 16, False, AnyPropertyType,
                       &type, &format, &count, &remaining, &data);
    const QByteArray value(reinterpret_cast<const char *>(data), int(count));
    XFree(data);
    return value;
}

} // namespace

class TstDesktopWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometrySurvivesARestart()
    {
        FakeWindowGeometryStore store;
        {
            WindowFixture first(store);
            // Nothing saved yet: the default size, centred on the 1920x1080 display.
            QCOMPARE(first.window.geometry(), QRect(550, 186, 820, 708));
            QCOMPARE(first.window.minimumSize(), QSize(400, 500));
            QVERIFY(first.showAndWait());
            first.window.setPosition(100, 120);
            first.window.resize(900, 650);
            QTRY_COMPARE(store.values.value("window_width"), 900.0);
            QTRY_COMPARE(store.values.value("window_pos_x"), 100.0);
            QCOMPARE(store.values.value("window_pos_y"), 120.0);
            QCOMPARE(store.values.value("window_height"), 650.0);
        }
        WindowFixture second(store);
        QVERIFY(second.showAndWait());
        QCOMPARE(second.window.geometry(), QRect(100, 120, 900, 650));
    }

    // A drag reports many moves; the store sees the position once the window rests.
    void movesAreStoredOnceTheWindowRests()
    {
        FakeWindowGeometryStore store;
        WindowFixture fixture(store, 300ms);
        QVERIFY(fixture.showAndWait());
        store.writes.clear();
        for (int x = 200; x <= 240; x += 10) {
            fixture.window.setPosition(x, 50);
            QTest::qWait(10);
        }
        QTRY_COMPARE(store.writes, (QStringList{"window_pos_x", "window_pos_y"}));
        QCOMPARE(store.saves, 1);
        QCOMPARE(store.values.value("window_pos_x"), 240.0);
    }

    void offScreenWindowKeepsItsOldPosition()
    {
        FakeWindowGeometryStore store;
        store.values = {{"window_pos_x", 10}, {"window_pos_y", 20}};
        WindowFixture fixture(store);
        QVERIFY(fixture.showAndWait());
        fixture.window.setPosition(-600, 100);
        QTRY_COMPARE(fixture.window.position(), QPoint(-600, 100));
        fixture.window.resize(850, 640);
        QTRY_COMPARE(store.values.value("window_width"), 850.0);
        store.writes.clear();
        fixture.window.close();
        QVERIFY(store.writes.isEmpty());
        QCOMPARE(store.values.value("window_pos_x"), 10.0);
    }

    void closeButton_data()
    {
        QTest::addColumn<bool>("closeToTray");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("hides");
        QTest::newRow("close to tray") << true << true << true;
        // Hiding without a tray would leave an instance that nothing can bring back.
        QTest::newRow("close to tray, desktop without tray") << true << false << false;
        QTest::newRow("quit") << false << true << false;
        QTest::newRow("quit, no tray") << false << false << false;
    }

    void closeButton()
    {
        QFETCH(bool, closeToTray);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, hides);
        FakeWindowGeometryStore store;
        WindowFixture fixture(store);
        fixture.closeToTray = closeToTray;
        fixture.trayAvailable = trayAvailable;
        QVERIFY(fixture.showAndWait());
        store.writes.clear();

        fixture.window.close();

        QCOMPARE(fixture.quits, hides ? 0 : 1);
        QCOMPARE(fixture.window.isVisible(), !hides);
        // The close never destroys the window: it can be shown again.
        QVERIFY(fixture.window.handle());
        QCOMPARE(store.writes,
                 (QStringList{"window_pos_x", "window_pos_y", "window_height", "window_width"}));
        QCOMPARE(store.saves, 1);
    }

    void startupVisibility_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<StartupVisibility>("expected");
        QTest::newRow("plain start") << QStringList{"glintpane"} << true << StartupVisibility::shown;
        QTest::newRow("/startup with tray")
            << QStringList{"glintpane", "/startup"} << true << StartupVisibility::hidden;
        QTest::newRow("-startup with tray")
            << QStringList{"glintpane", "-startup"} << true << StartupVisibility::hidden;
        QTest::newRow("/startup without tray")
            << QStringList{"glintpane", "/startup"} << false << StartupVisibility::minimised;
        QTest::newRow("other arguments only")
            << QStringList{"glintpane", "--startup", "-v"} << false << StartupVisibility::shown;
    }

    void startupVisibility()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, trayAvailable);
        QFETCH(StartupVisibility, expected);
        const StartupVisibility visibility = ::startupVisibility(arguments, trayAvailable);
        QCOMPARE(visibility, expected);

        QWindow window;
        applyStartupVisibility(window, visibility);
        QCOMPARE(window.isVisible(), visibility != StartupVisibility::hidden);
        QCOMPARE(window.windowStates().testFlag(Qt::WindowMinimized),
                 visibility == StartupVisibility::minimised);
    }

    void trayClickTogglesTheWindow()
    {
        FakeTrayService tray;
        QWindow window;
        TrayController controller(
            tray, &window, [] { return TrayMenuTexts{}; }, [] {});

        tray.clickIcon();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        tray.clickIcon();
        QVERIFY(!window.isVisible());

        window.showMinimized();
        QVERIFY(window.windowStates().testFlag(Qt::WindowMinimized));
        tray.clickIcon();
        QVERIFY(!window.windowStates().testFlag(Qt::WindowMinimized));
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // A window that is shown but not focused (another window in front) comes forward.
    void trayClickOnACoveredWindowBringsItForward()
    {
        FakeTrayService tray;
        QWindow window;
        QWindow other;
        TrayController controller(
            tray, &window, [] { return TrayMenuTexts{}; }, [] {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        tray.clickIcon();
        QVERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    void frameFollowsTheSystemOnlyInSystemMode()
    {
        QWindow window;
        FakeWindowFrameBrightness frame;
        std::optional<Brightness> chosen;
        WindowBrightnessController controller(window, frame, [&] { return chosen; });
        const QPalette original = QGuiApplication::palette();

        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        // The change reaches the windows as a posted event.
        QGuiApplication::setPalette(dark);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(frame.applied, QList<Brightness>{Brightness::dark});

        chosen = Brightness::light;
        QGuiApplication::setPalette(original);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(frame.applied, QList<Brightness>{Brightness::dark});

        controller.applyThemeBrightness();
        QCOMPARE(frame.applied, (QList<Brightness>{Brightness::dark, Brightness::light}));
        QGuiApplication::setPalette(original);
    }

    void x11FrameGetsTheThemeVariant()
    {
        QWindow window;
        window.create();
        WindowFrameBrightnessX11 frame;
        frame.apply(window, Brightness::dark);
        QCOMPARE(themeVariantOf(window), QByteArray("dark"));
        frame.apply(window, Brightness::light);
        QCOMPARE(themeVariantOf(window), QByteArray("light"));
    }
};

QTEST_MAIN(TstDesktopWindow)
#include "tst_desktop_window.moc"
