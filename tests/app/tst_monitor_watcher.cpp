// The monitors this device offers follow its screens: RandR monitors unplugged, plugged
// in and resized on the test's X screen of 3200x1080 change the count in this device's
// description (what its monitor chip and the checks of a peer's request read), each
// change is announced once, and every monitor then offered captures its own output.

#include "app/monitor_watcher.h"
#include "app/platform_factory.h"
#include "capture/platform/capture_service_x11.h"
#include "core/startup/device_info.h"
#include "core/startup/monitor_count_notifier.h"
#include "core/startup/startup_slots.h"
#include "support/capture_to_image.h"
#include "support/test_monitors_x11.h"
#include "support/test_screen_x11.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <optional>

using namespace Glintpane;

namespace {

// Below R, on the part of the X screen that no monitor shows at first.
const QRect BelowArea = TestMonitorsX11::uncovered;

std::optional<qint64> offeredMonitors()
{
    return readPlatformDeviceInfo(PlatformFactory::monitorCount()).monitorCount;
}

} // namespace

class TestMonitorWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        m_container = std::make_unique<Container>(QList<Override>{
            deviceRawInfoProvider.overrideWith(readPlatformDeviceInfo(PlatformFactory::monitorCount()))});
        QCOMPARE(m_container->read(deviceInfoProvider).monitorCount, std::optional<qint64>(2));
        m_watcher =
            std::make_unique<MonitorWatcher>(*m_container, offeredMonitors, [this] { ++m_announced; });
        QCOMPARE(m_announced, 0);

        m_screen.emplace();
        m_pictures = {{TestMonitorsX11::left, TestScreenX11::pattern(TestMonitorsX11::left.size(), 1)},
                      {TestMonitorsX11::right, TestScreenX11::pattern(TestMonitorsX11::right.size(), 2)},
                      {BelowArea, TestScreenX11::pattern(BelowArea.size(), 3)}};
        for (const auto &[area, picture] : std::as_const(m_pictures))
            m_screen->addWindow(area.topLeft(), picture);
    }

    void followsTheScreens_data()
    {
        QTest::addColumn<QByteArray>("command");
        // The monitors offered afterwards, in their numbering.
        QTest::addColumn<QList<QRect>>("monitors");
        const QRect left = TestMonitorsX11::left;
        const QRect right = TestMonitorsX11::right;
        QTest::newRow("R unplugged") << QByteArray("xrandr --delmonitor R") << QList<QRect>{left};
        QTest::newRow("R plugged in again")
            << QByteArray("xrandr --setmonitor R 1280/339x720/190+1920+0 none") << QList<QRect>{left, right};
        QTest::newRow("a third monitor below R")
            << QByteArray("xrandr --setmonitor B 1280/339x360/95+1920+720 none")
            << QList<QRect>{left, right, BelowArea};
        QTest::newRow("B unplugged") << QByteArray("xrandr --delmonitor B") << QList<QRect>{left, right};
    }

    void followsTheScreens()
    {
        QFETCH(QByteArray, command);
        QFETCH(QList<QRect>, monitors);
        const int announcedBefore = m_announced;
        QCOMPARE(std::system((command + " >/dev/null").constData()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_container->read(deviceInfoProvider).monitorCount,
                                  std::optional<qint64>(monitors.size()), 30000);
        QCOMPARE(m_announced, announcedBefore + 1);
        for (int i = 0; i < monitors.size(); ++i)
            QCOMPARE(capture(i), expected(monitors.at(i)));
        // The monitor past the last is no other monitor's picture.
        QVERIFY(capture(int(monitors.size())).isNull());
    }

private:
    QImage capture(int monitor)
    {
        return captureToImage(m_capture, m_folder.filePath(QStringLiteral("shot.png")), false, monitor);
    }

    QImage expected(const QRect &area) const
    {
        for (const auto &[painted, picture] : m_pictures) {
            if (painted == area)
                return picture;
        }
        return {};
    }

    std::unique_ptr<Container> m_container;
    std::unique_ptr<MonitorWatcher> m_watcher;
    int m_announced = 0;
    CaptureServiceX11 m_capture;
    QTemporaryDir m_folder;
    std::optional<TestScreenX11> m_screen;
    QList<std::pair<QRect, QImage>> m_pictures;
};

int main(int argc, char *argv[])
{
    // Qt must see both monitors before it starts.
    if (!TestMonitorsX11::define())
        return EXIT_FAILURE;
    QGuiApplication app(argc, argv);
    TestMonitorWatcher test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monitor_watcher.moc"
