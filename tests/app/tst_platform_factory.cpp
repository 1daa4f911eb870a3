// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "app/platform_factory.h"
#include "capture/platform/capture_service_portal.h"
#include "capture/platform/capture_service_x11.h"
#include "capture/platform/clipboard_service_qt.h"
#include "capture/platform/fake_capture_service.h"
#include "capture/platform/fake_clipboard_service.h"
#include "support/log_recorder.h"

using namespace Glintpane;

class TestPlatformFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_display = qgetenv("DISPLAY"); }

    void cleanup()
    {
        qunsetenv("GLINTPANE_PLATFORM_CAPTURE");
        qunsetenv("GLINTPANE_PLATFORM_CLIPBOARD");
        qunsetenv("XDG_SESSION_TYPE");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", m_display);
    }

    void environmentPicksTheFake_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("unset: the platform's own") << QByteArray() << QByteArray() << "x11" << QStringList{};
        QTest::newRow("fake") << QByteArray("fake") << QByteArray() << "fake" << QStringList{};
        QTest::newRow("portal in an X11 session")
            << QByteArray("portal") << QByteArray("x11") << "portal" << QStringList{};
        QTest::newRow("x11 in a Wayland session")
            << QByteArray("x11") << QByteArray("wayland") << "x11" << QStringList{};
        QTest::newRow("unknown: the platform's own, with a warning")
            << QByteArray("Fake") << QByteArray("wayland") << "portal"
            << QStringList{"GLINTPANE_PLATFORM_CAPTURE is \"Fake\"; known are \"fake\", \"x11\" and "
                           "\"portal\", the platform's own is used | "};
    }

    void environmentPicksTheFake()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, sessionType);
        QFETCH(QString, kind);
        LogRecorder log;
        if (!value.isEmpty())
            qputenv("GLINTPANE_PLATFORM_CAPTURE", value);
        if (!sessionType.isEmpty())
            qputenv("XDG_SESSION_TYPE", sessionType);
        const std::unique_ptr<CaptureService> capture = PlatformFactory::captureService();
        QCOMPARE(dynamic_cast<FakeCaptureService *>(capture.get()) != nullptr, kind == "fake");
        QCOMPARE(dynamic_cast<CaptureServiceX11 *>(capture.get()) != nullptr, kind == "x11");
        QCOMPARE(dynamic_cast<CaptureServicePortal *>(capture.get()) != nullptr, kind == "portal");
        QTEST(log.lines(QStringLiteral("Init")).filter(QStringLiteral("is \"")), "warnings");
        // Each facility has its own variable.
        QVERIFY(dynamic_cast<ClipboardServiceQt *>(PlatformFactory::clipboardService().get()));
        qputenv("GLINTPANE_PLATFORM_CLIPBOARD", "fake");
        QVERIFY(dynamic_cast<FakeClipboardService *>(PlatformFactory::clipboardService().get()));
    }

    // The test's own display is an Xvfb: an X11 server that sees the screen.
    void theSessionPicksTheCapture_data()
    {
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("display"); // "xvfb": the test's own
        QTest::addColumn<bool>("wayland");
        QTest::newRow("a Wayland session")
            << QByteArray("wayland") << QByteArray() << QByteArray("xvfb") << true;
        QTest::newRow("an X11 session with a Wayland display in it")
            << QByteArray("x11") << QByteArray("wayland-9") << QByteArray("xvfb") << false;
        QTest::newRow("no session type, nothing but X11")
            << QByteArray() << QByteArray() << QByteArray("xvfb") << false;
        QTest::newRow("no session type, a Wayland display only")
            << QByteArray() << QByteArray("wayland-9") << QByteArray() << true;
        QTest::newRow("no session type, a Wayland display and an X11 server that sees the screen")
            << QByteArray() << QByteArray("wayland-9") << QByteArray("xvfb") << false;
        QTest::newRow("no session type, a Wayland display and an X11 display that is not there")
            << QByteArray() << QByteArray("wayland-9") << QByteArray(":999") << true;
    }

    void theSessionPicksTheCapture()
    {
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, display);
        QFETCH(bool, wayland);
        if (!sessionType.isEmpty())
            qputenv("XDG_SESSION_TYPE", sessionType);
        if (!waylandDisplay.isEmpty())
            qputenv("WAYLAND_DISPLAY", waylandDisplay);
        if (display.isEmpty())
            qunsetenv("DISPLAY");
        else if (display != "xvfb")
            qputenv("DISPLAY", display);
        QCOMPARE(PlatformFactory::isWaylandSession(), wayland);
        const std::unique_ptr<CaptureService> capture = PlatformFactory::captureService();
        QCOMPARE(dynamic_cast<CaptureServicePortal *>(capture.get()) != nullptr, wayland);
    }

private:
    QByteArray m_display;
};

QTEST_MAIN(TestPlatformFactory)
#include "tst_platform_factory.moc"
