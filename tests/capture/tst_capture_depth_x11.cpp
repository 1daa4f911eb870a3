// Capture from displays whose pixels need converting channel by channel rather than
// copying: 16-bit (RGB 565) and 30-bit (10 bits a channel). The test runs once on each;
// it reads the display's depth.

#include "capture/platform/capture_service_x11.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace Glintpane;

class TestCaptureDepthX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsEveryChannel();
};

void TestCaptureDepthX11::convertsEveryChannel()
{
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    // Red full, green half, blue a quarter: a swap or a wrong scale of any channel shows.
    QCOMPARE(std::system("xsetroot -solid '#ff8040'"), 0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    CaptureServiceX11 service;

    QVERIFY(QCoro::waitFor(service.captureScreen(path, CaptureTarget{.monitor = 0})));

    const QImage image(path);
    QCOMPARE(image.size(), QSize(320, 240));
    const QColor pixel = image.pixelColor(160, 120);
    // Each channel is as near as its bits on the display allow: 565 keeps 5, 6 and 5 bits,
    // 30-bit displays 10 of each.
    const int depth = QGuiApplication::primaryScreen()->depth();
    QVERIFY2(depth == 16 || depth == 30, qPrintable(QString::number(depth)));
    const int redOff = depth == 16 ? 8 : 1, greenOff = depth == 16 ? 4 : 1, blueOff = depth == 16 ? 8 : 1;
    QVERIFY2(qAbs(pixel.red() - 0xff) <= redOff && qAbs(pixel.green() - 0x80) <= greenOff &&
                 qAbs(pixel.blue() - 0x40) <= blueOff,
             qPrintable(pixel.name()));
}

QTEST_MAIN(TestCaptureDepthX11)
#include "tst_capture_depth_x11.moc"
