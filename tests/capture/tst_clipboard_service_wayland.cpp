// Copying an image file to the clipboard of a Wayland session through Qt (the same
// service as on X11): under a headless Sway of the test's own, with the application's
// window shown and a key pressed in it (a compositor takes the clipboard only from a
// client that has had the user's input, as the viewer has when its Copy is pressed),
// another client of the session (wl-paste) must read the image back.

#include "capture/platform/clipboard_service_qt.h"
#include "capture/platform/fake_capture_service.h"
#include "support/private_sway_session.h"
#include "support/test_screen_x11.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Glintpane;

namespace {

const QList<PrivateSwaySession::Output> kOutputs{{QPoint(0, 0), TestScreenX11::pattern(QSize(640, 480), 1)}};

// What another client of the session reads from the clipboard as a PNG. The event loop
// runs meanwhile: it is this application that hands the data over.
QImage pastedImage()
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"),
                {QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("image/png")});
    if (!QTest::qWaitFor([&paste] { return paste.state() == QProcess::NotRunning; }, 10000)) {
        paste.kill();
        paste.waitForFinished();
        return {};
    }
    return paste.exitCode() == 0 ? QImage::fromData(paste.readAllStandardOutput(), "PNG") : QImage();
}

} // namespace

// A window that counts the keys pressed in it.
class KeyWindow : public QRasterWindow
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

class TestClipboardServiceWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anotherClientPastesTheImage()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        KeyWindow window;
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A key typed through a virtual keyboard of the session, which lives for a while
        // before and after, so that the window has its keyboard when the key comes.
        QProcess typing;
        typing.start(QStringLiteral("wtype"), {"-s", "1000", "x", "-s", "1000"});
        QTRY_VERIFY(window.keys > 0);
        QVERIFY(typing.waitForFinished(10000));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("known.png"));
        QVERIFY(FakeCaptureService::knownImage().save(path));
        ClipboardServiceQt service;

        QVERIFY(QCoro::waitFor(service.copyImage(path)));
        QImage pasted;
        QTRY_VERIFY_WITH_TIMEOUT(!(pasted = pastedImage()).isNull(), 10000);
        QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32), FakeCaptureService::knownImage());
    }
};

int main(int argc, char **argv)
{
    // Before the application, which is a client of this session.
    PrivateSwaySession session;
    if (!session.start(kOutputs, false)) {
        std::fprintf(stderr, "No Wayland session: %s\n", qPrintable(session.error()));
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestClipboardServiceWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboard_service_wayland.moc"
