// Capture of each monitor of a two-monitor desktop: one 3200x1080 X screen split by
// RandR into L (1920x1080 at 0,0, primary) and R (1280x720 at 1920,0), with Qt
// scaling them differently. Each monitor must come out whole, in its own pixels; and
// monitors defined, removed or split while it runs count and come out as the X server
// has them from that moment.

#include "capture/platform/capture_service_x11.h"
#include "support/capture_to_image.h"
#include "support/image_difference.h"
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

const QRect LeftArea = TestMonitorsX11::left;
const QRect RightArea = TestMonitorsX11::right;

} // namespace

class TestCaptureMonitorsX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void capturesEachMonitorWhole_data();
    void capturesEachMonitorWhole();
    void drawsThePointerWhereItIsOnTheMonitor();
    void followsAMonitorThatChangesSize();
    void followsMonitorsDefinedAtRunTime_data();
    void followsMonitorsDefinedAtRunTime();

private:
    QImage capture(bool includeCursor, int monitor)
    {
        return captureToImage(m_service, m_folder.filePath(QStringLiteral("shot.png")), includeCursor,
                              monitor);
    }

    CaptureServiceX11 m_service;
    QTemporaryDir m_folder;
    std::optional<TestScreenX11> m_screen;
    QImage m_left, m_right;
    std::optional<QImage> m_below;
};

void TestCaptureMonitorsX11::initTestCase()
{
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    // Qt numbers the primary monitor first although RandR lists R first.
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(0)->name(), QStringLiteral("L"));
    QCOMPARE(screens.at(1)->name(), QStringLiteral("R"));
    QCOMPARE(screens.at(1)->devicePixelRatio(), 2.0);
    QCOMPARE(m_service.monitorCount(), 2);

    m_screen.emplace();
    m_left = TestScreenX11::pattern(LeftArea.size(), 1);
    m_right = TestScreenX11::pattern(RightArea.size(), 2);
    m_screen->addWindow(LeftArea.topLeft(), m_left);
    m_screen->addWindow(RightArea.topLeft(), m_right);
    // The corner of the X screen that no monitor shows.
    m_screen->addWindow(TestMonitorsX11::uncovered, Qt::red);
}

void TestCaptureMonitorsX11::capturesEachMonitorWhole_data()
{
    QTest::addColumn<int>("monitor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("primary monitor, scale 1") << 0 << "left";
    QTest::newRow("second monitor, scale 2") << 1 << "right";
}

void TestCaptureMonitorsX11::capturesEachMonitorWhole()
{
    QFETCH(int, monitor);
    QFETCH(QString, expected);
    QCOMPARE(capture(false, monitor), expected == QLatin1String("left") ? m_left : m_right);
}

void TestCaptureMonitorsX11::drawsThePointerWhereItIsOnTheMonitor()
{
    m_screen->movePointer(RightArea.topLeft() + QPoint(180, 200));
    const QImage without = capture(false, 1);
    const QImage with = capture(true, 1);
    QCOMPARE(without, m_right);
    const QRect changed = differingArea(without, with);
    QVERIFY(!changed.isEmpty());
    QVERIFY(QRect(180 - 64, 200 - 64, 128, 128).contains(changed));
}

void TestCaptureMonitorsX11::followsAMonitorThatChangesSize()
{
    // R grows over the uncovered corner, then shrinks; each capture shows all of it.
    QImage below(TestMonitorsX11::uncovered.size(), QImage::Format_RGB32);
    below.fill(Qt::red);
    QImage grown(1280, 1080, QImage::Format_RGB32);
    QPainter painter(&grown);
    painter.drawImage(0, 0, m_right);
    painter.drawImage(0, 720, below);
    painter.end();
    const QList<std::pair<const char *, QImage>> steps{
        {"xrandr --delmonitor R >/dev/null && xrandr --setmonitor R 1280/339x1080/286+1920+0 none >/dev/null",
         grown},
        {"xrandr --delmonitor R >/dev/null && xrandr --setmonitor R 640/170x360/95+1920+0 none >/dev/null",
         m_right.copy(0, 0, 640, 360)},
        {"xrandr --delmonitor R >/dev/null && xrandr --setmonitor R 1280/339x720/190+1920+0 none >/dev/null",
         m_right},
    };
    capture(false, 1);
    for (const auto &[command, expected] : steps) {
        QCOMPARE(std::system(command), 0);
        QCOMPARE(capture(false, 1), expected);
    }
}

void TestCaptureMonitorsX11::followsMonitorsDefinedAtRunTime_data()
{
    QTest::addColumn<QByteArray>("command");
    // The monitors offered afterwards, in their numbering (the primary first).
    QTest::addColumn<QList<QRect>>("monitors");
    const QRect whole(0, 0, 3200, 1080);
    const QRect below = TestMonitorsX11::uncovered;
    QTest::newRow("one monitor again")
        << QByteArray("xrandr --delmonitor R && xrandr --delmonitor L") << QList<QRect>{whole};
    // RandR lists B before the screen's own monitor, which holds the primary output.
    QTest::newRow("a monitor added below the right part")
        << QByteArray("xrandr --setmonitor B 1280/339x360/95+1920+720 none") << QList<QRect>{whole, below};
    QTest::newRow("the wide screen split")
        << QByteArray("xrandr --delmonitor B && xrandr --setmonitor L 1920/508x1080/286+0+0 screen && "
                      "xrandr --setmonitor R 1280/339x720/190+1920+0 none")
        << QList<QRect>{LeftArea, RightArea};
    QTest::newRow("a third monitor added")
        << QByteArray("xrandr --setmonitor B 1280/339x360/95+1920+720 none")
        << QList<QRect>{LeftArea, RightArea, below};
}

// The X server's monitors count from the moment it has them: a peer's request may come
// before this process has read any event since.
void TestCaptureMonitorsX11::followsMonitorsDefinedAtRunTime()
{
    QFETCH(QByteArray, command);
    QFETCH(QList<QRect>, monitors);
    if (!m_below) {
        m_below = TestScreenX11::pattern(TestMonitorsX11::uncovered.size(), 3);
        m_screen->addWindow(TestMonitorsX11::uncovered.topLeft(), *m_below);
    }
    QImage whole(3200, 1080, QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.drawImage(LeftArea.topLeft(), m_left);
    painter.drawImage(RightArea.topLeft(), m_right);
    painter.drawImage(TestMonitorsX11::uncovered.topLeft(), *m_below);
    painter.end();

    QCOMPARE(std::system((command + " >/dev/null").constData()), 0);
    QCOMPARE(m_service.monitorCount(), monitors.size());
    for (int i = 0; i < monitors.size(); ++i)
        QCOMPARE(capture(false, i), whole.copy(monitors.at(i)));
    QVERIFY(capture(false, int(monitors.size())).isNull());
}

int main(int argc, char *argv[])
{
    // Qt must see both monitors before it starts.
    if (!TestMonitorsX11::define())
        return EXIT_FAILURE;
    qputenv("QT_SCREEN_SCALE_FACTORS", "L=1;R=2");
    QGuiApplication app(argc, argv);
    TestCaptureMonitorsX11 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capture_monitors_x11.moc"
