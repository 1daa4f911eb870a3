// Capture through X11 on the test's own Xvfb (one 1920x1080 monitor), with known
// pictures drawn by TestScreenX11 and compared pixel for pixel with the PNG written.

#include "capture/platform/capture_service_x11.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/screen_grabber_x11.h"
#include "support/image_difference.h"
#include "support/log_recorder.h"
#include "support/test_screen_x11.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Glintpane;

namespace {

const QRect ScreenArea(0, 0, 1920, 1080);
const CaptureTarget kFirstMonitor{.monitor = 0};
const CaptureTarget kActiveWindow{.mode = CaptureMode::window};

// Sets (or, with a null value, removes) an environment variable for one scope.
class EnvironmentOverride
{
public:
    EnvironmentOverride(const QString &name, const QString &value) : m_name(name.toLatin1())
    {
        if (qEnvironmentVariableIsSet(m_name.constData()))
            m_saved = qgetenv(m_name.constData());
        if (value.isNull())
            qunsetenv(m_name.constData());
        else
            qputenv(m_name.constData(), value.toLocal8Bit());
    }
    ~EnvironmentOverride()
    {
        if (m_saved)
            qputenv(m_name.constData(), *m_saved);
        else
            qunsetenv(m_name.constData());
    }

private:
    QByteArray m_name;
    std::optional<QByteArray> m_saved;
};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void reserve(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::NewOnly));
}

QImage readPng(const QString &path)
{
    QImage image;
    if (!image.load(path, "PNG"))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestCaptureServiceX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void capturesTheMonitorIntoTheReservedFile();
    void grabsTheSamePixelsEitherWay_data();
    void grabsTheSamePixelsEitherWay();
    void keepsItsSharedBufferWhileAreasFit();
    void capturesStartedTogetherEachComeOutWhole();
    void capturesTheActiveWindow_data();
    void capturesTheActiveWindow();
    void drawsThePointerOnlyWhenAsked();
    void failsCleanly_data();
    void failsCleanly();
    void countsTheApplicationsScreens();

private:
    QString capturePath() const { return m_folder->filePath(QStringLiteral("Screenshot.png")); }
    bool capture(const QString &path, CaptureTarget target)
    {
        return QCoro::waitFor(m_service.captureScreen(path, std::move(target)));
    }

    CaptureServiceX11 m_service;
    std::optional<QTemporaryDir> m_folder;
};

void TestCaptureServiceX11::initTestCase()
{
    // The harness's Xvfb is an X11 session whatever desktop runs the tests.
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
}

void TestCaptureServiceX11::init()
{
    m_folder.emplace();
    QVERIFY(m_folder->isValid());
}

void TestCaptureServiceX11::capturesTheMonitorIntoTheReservedFile()
{
    TestScreenX11 screen;
    const QImage picture = TestScreenX11::pattern(ScreenArea.size(), 1);
    screen.addWindow(ScreenArea.topLeft(), picture);
    reserve(capturePath());

    QVERIFY(capture(capturePath(), kFirstMonitor));
    QCOMPARE(readPng(capturePath()), picture);
    // The reservation was replaced; no temporary file is left beside it.
    QCOMPARE(entriesOf(m_folder->path()), QStringList{QStringLiteral("Screenshot.png")});
}

void TestCaptureServiceX11::grabsTheSamePixelsEitherWay_data()
{
    QTest::addColumn<ScreenGrabberX11::Method>("method");
    QTest::addColumn<bool>("sharedMemory");
    QTest::newRow("shared memory on a local server") << ScreenGrabberX11::Method::Automatic << true;
    QTest::newRow("plain request") << ScreenGrabberX11::Method::PlainOnly << false;
}

void TestCaptureServiceX11::grabsTheSamePixelsEitherWay()
{
    QFETCH(ScreenGrabberX11::Method, method);
    QFETCH(bool, sharedMemory);
    TestScreenX11 screen;
    const QImage picture = TestScreenX11::pattern({333, 222}, 2);
    screen.addWindow(QPoint(50, 60), picture);

    DisplayConnectionX11 connection;
    ScreenGrabberX11 grabber(connection, method);
    QCOMPARE(grabber.grab(QRect(QPoint(50, 60), picture.size())), picture);
    QCOMPARE(grabber.usedSharedMemory(), sharedMemory);
}

void TestCaptureServiceX11::keepsItsSharedBufferWhileAreasFit()
{
    TestScreenX11 screen;
    const QImage picture = TestScreenX11::pattern(ScreenArea.size(), 3);
    screen.addWindow(ScreenArea.topLeft(), picture);
    DisplayConnectionX11 connection;
    ScreenGrabberX11 grabber(connection);

    // Each grab is whole in its own size, from a buffer made again only to grow.
    const QList<std::pair<QRect, int>> grabs{{QRect(0, 0, 640, 480), 1},
                                             {QRect(0, 0, 640, 480), 1},
                                             {QRect(10, 20, 333, 111), 1},
                                             {ScreenArea, 2},
                                             {QRect(5, 7, 641, 479), 2}};
    for (const auto &[area, segments] : grabs) {
        QCOMPARE(grabber.grab(area), picture.copy(area));
        QVERIFY(grabber.usedSharedMemory());
        QCOMPARE(grabber.segmentsMade(), segments);
    }
}

void TestCaptureServiceX11::capturesStartedTogetherEachComeOutWhole()
{
    // The captures share one buffer: one must not grab into it while another encodes.
    TestScreenX11 screen;
    const QImage picture = TestScreenX11::pattern(ScreenArea.size(), 1);
    screen.addWindow(ScreenArea.topLeft(), picture);
    const QImage window = TestScreenX11::pattern({500, 300}, 2);
    screen.setActiveWindow(screen.addWindow(QPoint(700, 400), window));
    QImage expected = picture;
    QPainter(&expected).drawImage(700, 400, window);
    const QString windowPath = m_folder->filePath(QStringLiteral("window.png"));

    for (int round = 0; round < 3; ++round) {
        auto monitor = m_service.captureScreen(capturePath(), kFirstMonitor);
        auto active = m_service.captureScreen(windowPath, kActiveWindow);
        QVERIFY(QCoro::waitFor(std::move(monitor)));
        QVERIFY(QCoro::waitFor(std::move(active)));
        QCOMPARE(readPng(capturePath()), expected);
        QCOMPARE(readPng(windowPath), window);
    }
}

void TestCaptureServiceX11::capturesTheActiveWindow_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the input focus when no window manager says") << "plain"
                                                                 << ""
                                                                 << "plain";
    QTest::newRow("the window manager's active window before the focus") << "plain"
                                                                         << "other"
                                                                         << "other";
    QTest::newRow("a client window climbs to its frame") << ""
                                                         << "client"
                                                         << "frame";
    QTest::newRow("a focused child climbs to its top-level window") << "client"
                                                                    << ""
                                                                    << "frame";
    QTest::newRow("a window partly off the screen is cut to it") << "edge"
                                                                 << ""
                                                                 << "edge";
}

void TestCaptureServiceX11::capturesTheActiveWindow()
{
    QFETCH(QString, focus);
    QFETCH(QString, active);
    QFETCH(QString, expected);

    TestScreenX11 screen;
    screen.addWindow(ScreenArea, Qt::black);
    const QImage plain = TestScreenX11::pattern({300, 200}, 1);
    const QImage other = TestScreenX11::pattern({200, 150}, 2);
    QImage frame = TestScreenX11::pattern({400, 300}, 3);
    const QImage edge = TestScreenX11::pattern({300, 200}, 0);
    const QRect clientArea(20, 30, 100, 80);

    QHash<QString, unsigned long> windows;
    windows[QStringLiteral("plain")] = screen.addWindow(QPoint(100, 100), plain);
    windows[QStringLiteral("other")] = screen.addWindow(QPoint(500, 300), other);
    windows[QStringLiteral("frame")] = screen.addWindow(QPoint(900, 200), frame);
    windows[QStringLiteral("client")] = screen.addWindow(clientArea, Qt::magenta, windows.value("frame"));
    windows[QStringLiteral("edge")] = screen.addWindow(QPoint(1800, 1000), edge);
    QPainter(&frame).fillRect(clientArea, Qt::magenta);
    const QHash<QString, QImage> pictures{{QStringLiteral("plain"), plain},
                                          {QStringLiteral("other"), other},
                                          {QStringLiteral("frame"), frame},
                                          {QStringLiteral("edge"), edge.copy(0, 0, 120, 80)}};

    screen.setInputFocus(windows.value(focus));
    screen.setActiveWindow(windows.value(active));

    QVERIFY(capture(capturePath(), kActiveWindow));
    QCOMPARE(readPng(capturePath()), pictures.value(expected));
}

void TestCaptureServiceX11::drawsThePointerOnlyWhenAsked()
{
    TestScreenX11 screen;
    screen.addWindow(ScreenArea, QColor(40, 80, 120));
    const QPoint pointer(400, 300);
    screen.movePointer(pointer);

    QVERIFY(capture(capturePath(), kFirstMonitor));
    const QImage without = readPng(capturePath());
    QImage uniform(ScreenArea.size(), QImage::Format_RGB32);
    uniform.fill(QColor(40, 80, 120));
    QCOMPARE(without, uniform);

    QVERIFY(capture(capturePath(), CaptureTarget{.monitor = 0, .includeCursor = true}));
    const QImage with = readPng(capturePath());
    QCOMPARE(with.size(), ScreenArea.size());
    // The pointer changes pixels near its position and nowhere else.
    const QRect changed = differingArea(with, without);
    QVERIFY(!changed.isEmpty());
    QVERIFY2(QRect(pointer - QPoint(64, 64), QSize(128, 128)).contains(changed),
             qPrintable(QStringLiteral("changed %1,%2 %3x%4")
                            .arg(changed.x())
                            .arg(changed.y())
                            .arg(changed.width())
                            .arg(changed.height())));
}

void TestCaptureServiceX11::failsCleanly_data()
{
    QTest::addColumn<CaptureTarget>("target");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("reason");

    const QString reserved = QStringLiteral("Screenshot.png");
    QTest::newRow("monitor out of range") << CaptureTarget{.monitor = 1} << ""
                                          << ""
                                          << "" << reserved << "There is no monitor 1";
    QTest::newRow("negative monitor") << CaptureTarget{.monitor = -2} << ""
                                      << ""
                                      << "" << reserved << "There is no monitor -2";
    // Neither is a window, nor another monitor by a cut to int.
    QTest::newRow("monitor -1") << CaptureTarget{.monitor = -1} << ""
                                << ""
                                << "" << reserved << "There is no monitor -1";
    QTest::newRow("monitor past any int") << CaptureTarget{.monitor = qint64(1) << 32} << ""
                                          << ""
                                          << "" << reserved << "There is no monitor 4294967296";
    QTest::newRow("no X11 display") << kFirstMonitor << "DISPLAY" << QString() << "" << reserved
                                    << "DISPLAY is not set";
    QTest::newRow("display not reachable") << kFirstMonitor << "DISPLAY"
                                           << ":4711"
                                           << "" << reserved << "Cannot open the X11 display :4711";
    QTest::newRow("wayland session") << kFirstMonitor << "WAYLAND_DISPLAY"
                                     << "wayland-0"
                                     << "" << reserved << "Wayland";
    QTest::newRow("wayland session by type") << kFirstMonitor << "XDG_SESSION_TYPE"
                                             << "wayland"
                                             << "" << reserved << "Wayland";
    QTest::newRow("no active window") << kActiveWindow << ""
                                      << ""
                                      << "none" << reserved << "No window is active";
    QTest::newRow("active window vanished") << kActiveWindow << ""
                                            << ""
                                            << "vanished" << reserved << "The active window is gone";
    QTest::newRow("active window hidden") << kActiveWindow << ""
                                          << ""
                                          << "unmapped" << reserved << "The active window is not shown";
    QTest::newRow("destination folder missing") << kFirstMonitor << ""
                                                << ""
                                                << ""
                                                << "missing/Screenshot.png"
                                                << "Cannot write";
    QTest::newRow("destination is a folder") << kFirstMonitor << ""
                                             << ""
                                             << ""
                                             << "folder"
                                             << "Cannot write";
}

void TestCaptureServiceX11::failsCleanly()
{
    QFETCH(CaptureTarget, target);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, window);
    QFETCH(QString, destination);
    QFETCH(QString, reason);

    TestScreenX11 screen;
    screen.addWindow(ScreenArea, Qt::darkGreen);
    if (window == QLatin1String("vanished")) {
        const unsigned long gone = screen.addWindow(QRect(10, 10, 50, 50), Qt::red);
        screen.setActiveWindow(gone);
        screen.destroyWindow(gone);
    } else if (window == QLatin1String("unmapped")) {
        const unsigned long hidden = screen.addWindow(QRect(10, 10, 50, 50), Qt::red);
        screen.unmapWindow(hidden);
        screen.setActiveWindow(hidden);
    } else if (window == QLatin1String("none")) {
        screen.setInputFocus(0);
    }
    reserve(capturePath());
    QDir(m_folder->path()).mkdir(QStringLiteral("folder"));
    const QStringList before = entriesOf(m_folder->path());

    LogRecorder recorder;
    bool ok = true;
    {
        std::optional<EnvironmentOverride> environment;
        if (!variable.isEmpty())
            environment.emplace(variable, value);
        ok = capture(m_folder->filePath(destination), target);
    }

    QVERIFY(!ok);
    const QList<LogRecord> warnings = recorder.records(QStringLiteral("CaptureService"), LogLevel::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().error.contains(reason), qPrintable(warnings.front().error));
    QCOMPARE(entriesOf(m_folder->path()), before);
    QCOMPARE(QFileInfo(capturePath()).size(), 0);
}

void TestCaptureServiceX11::countsTheApplicationsScreens()
{
    QCOMPARE(m_service.monitorCount(), 1);
    QCOMPARE(m_service.monitorCount(), QGuiApplication::screens().size());
}

QTEST_MAIN(TestCaptureServiceX11)
#include "tst_capture_service_x11.moc"
