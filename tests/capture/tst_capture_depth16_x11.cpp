// Capture from a 16-bit (RGB 565) display, whose pixels need converting channel by
// channel rather than copying.

#include "capture/platform/capture_service_x11.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

class TestCaptureDepth16X11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsEveryChannel();
};

void TestCaptureDepth16X11::convertsEveryChannel()
{
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    // Red full, green half, blue a quarter: a swap or a wrong scale of any channel shows.
    QCOMPARE(std::system("xsetroot -solid '#ff8040'"), 0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    CaptureServiceX11 service;

    QVERIFY(QCoro::waitFor(service.captureScreen(path, false, 0)));

    const QImage image(path);
    QCOMPARE(image.size(), QSize(320, 240));
    const QColor pixel = image.pixelColor(160, 120);
    // 565 keeps 5 or 6 bits of each channel.
    QVERIFY2(pixel.red() == 255 && qAbs(pixel.green() - 0x80) <= 4 && qAbs(pixel.blue() - 0x40) <= 8,
             qPrintable(pixel.name()));
}

QTEST_MAIN(TestCaptureDepth16X11)
#include "tst_capture_depth16_x11.moc"
