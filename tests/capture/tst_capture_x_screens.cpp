// A display of two X screens, each with one RandR monitor named "screen": the
// application shows on screen 0, so it offers that screen's monitor alone, captures
// it as itself, and never paints into it the pointer that is on screen 1.

#include "capture/platform/capture_service_x11.h"
#include "support/capture_to_image.h"
#include "support/test_screen_x11.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Glintpane;

namespace {

const QSize FirstSize(800, 600);

// An Xvfb of two screens for this test alone, started before Qt connects.
class TwoScreenXvfb
{
public:
    bool start()
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-screen", "1",
                     "640x480x24", "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeEnds[0]);
        if (m_pid < 0 || number.empty())
            return false;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    ~TwoScreenXvfb()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

void movePointerToScreen(int screen, QPoint position)
{
    Display *display = XOpenDisplay(nullptr);
    QVERIFY(display);
    XWarpPointer(display, None, RootWindow(display, screen), 0, 0, 0, 0, position.x(), position.y());
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace

class TestCaptureXScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        // Qt lists a screen of each X screen, both named after their monitor.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screens().at(1)->name(), QGuiApplication::screens().at(0)->name());
        m_screen.emplace();
        m_picture = TestScreenX11::pattern(FirstSize, 1);
        m_screen->addWindow(QPoint(0, 0), m_picture);
    }

    void offersTheMonitorsOfItsOwnXScreen()
    {
        QCOMPARE(m_service.monitorCount(), 1);
        QCOMPARE(capture(false, 0), m_picture);
        QVERIFY(capture(false, 1).isNull());
    }

    void pointerOnTheOtherXScreenIsNotPainted()
    {
        movePointerToScreen(1, QPoint(100, 100));
        QCOMPARE(capture(true, 0), m_picture);
        movePointerToScreen(0, QPoint(100, 100));
        QVERIFY(capture(true, 0) != m_picture);
    }

private:
    QImage capture(bool includeCursor, int monitor)
    {
        return captureToImage(m_service, m_folder.filePath(QStringLiteral("shot.png")), includeCursor,
                              monitor);
    }

    CaptureServiceX11 m_service;
    QTemporaryDir m_folder;
    std::optional<TestScreenX11> m_screen;
    QImage m_picture;
};

int main(int argc, char *argv[])
{
    TwoScreenXvfb xvfb;
    if (!xvfb.start())
        return EXIT_FAILURE;
    int status = EXIT_FAILURE;
    {
        QGuiApplication app(argc, argv);
        TestCaptureXScreens test;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_capture_x_screens.moc"
