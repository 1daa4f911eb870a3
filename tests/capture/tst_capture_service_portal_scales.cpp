// Capture through the desktop portal of a Wayland session whose outputs have different
// scales: a headless Sway of the test's own with a 640x480 output at scale 1 beside an
// 800x600 one at scale 2. The portal draws the whole desktop at scale 2; each monitor
// must still come back at its own pixel size: the scale-2 one pixel for pixel, the
// scale-1 one brought back from the portal's enlarged copy (which it smooths, so only
// nearly).

#include "capture/platform/capture_service_portal.h"
#include "support/await_task.h"
#include "support/private_sway_session.h"
#include "support/test_screen_x11.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace Glintpane;

namespace {

const QList<PrivateSwaySession::Output> kOutputs{
    {QPoint(0, 0), TestScreenX11::pattern(QSize(640, 480), 1), 1},
    {QPoint(640, 0), TestScreenX11::pattern(QSize(800, 600), 2), 2},
};

// The mean difference of two images of one size, per channel, in levels of 255.
double meanDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

} // namespace

class TstCaptureServicePortalScales : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QImage capture(int monitor)
    {
        CaptureServicePortal service;
        const QString path = m_dir.filePath(QStringLiteral("monitor.png"));
        QFile::remove(path);
        if (!awaitTask(service.captureScreen(path, CaptureTarget{.monitor = monitor})))
            return {};
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), kOutputs.size());
        QCOMPARE(screens.at(0)->geometry(), QRect(0, 0, 640, 480));
        QCOMPARE(screens.at(1)->geometry(), QRect(640, 0, 400, 300));
        QCOMPARE(screens.at(1)->devicePixelRatio(), 2.0);
    }

    void theDenserMonitorIsItsPicture()
    {
        QCOMPARE(capture(1), kOutputs.at(1).picture.convertToFormat(QImage::Format_RGB32));
    }

    void theOtherComesBackAtItsOwnSize()
    {
        const QImage expected = kOutputs.at(0).picture.convertToFormat(QImage::Format_RGB32);
        const QImage captured = capture(0);
        QCOMPARE(captured.size(), expected.size());
        const double difference = meanDifference(captured, expected);
        QVERIFY2(difference < 2.0, qPrintable(QString::number(difference)));
    }
};

int main(int argc, char **argv)
{
    return runTestInSwaySession<TstCaptureServicePortalScales>(kOutputs, argc, argv);
}

#include "tst_capture_service_portal_scales.moc"
