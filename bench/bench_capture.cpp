// Capture and encoding of a 1920x1080 screen: grab time through shared memory and
// through the plain request, encode time and file size of our PNG writer against Qt's
// default PNG, the whole captureScreen() call, and ImageMagick's `import -window root`
// on the same display. Each grab uses a new shared-memory segment, which the X server
// first has to fault in: on a virtual machine whose page faults are slow, that is most
// of the grab's time. Needs an X display; run it under a private Xvfb:
//   tests/run-in-netns.sh tests/support/run-test.sh display $PWD/build/bench/bench_capture

#include "capture/platform/capture_service_x11.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/png_file_writer.h"
#include "capture/platform/screen_grabber_x11.h"
#include "support/test_screen_x11.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QSize ScreenSize(1920, 1080);

// Smooth colour fields with sensor-like noise: what a photo or a video frame looks
// like to a PNG encoder.
QImage photoLike()
{
    QImage image(ScreenSize, QImage::Format_RGB32);
    QRandomGenerator random(1);
    const auto clamp = [](double value) { return std::clamp(static_cast<int>(value), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double a = std::sin(x * 0.004) * std::cos(y * 0.006);
            const double b = std::sin((x + y) * 0.002);
            const double c = std::cos(x * 0.011 + y * 0.003);
            const int noise = static_cast<int>(random.bounded(13)) - 6;
            line[x] =
                qRgb(clamp(128 + 90 * a + noise), clamp(120 + 80 * b + noise), clamp(110 + 70 * c + noise));
        }
    }
    return image;
}

// A document window: a title bar and lines of text on white.
QImage textLike()
{
    QImage image(ScreenSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, image.width(), 40, QColor(40, 60, 90));
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);
    for (int y = 60; y < image.height(); y += 18)
        painter.drawText(
            20, y, QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789, line %1").arg(y));
    return image;
}

// The median of `runs` timings of `work`, in milliseconds.
double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double kib(const QString &path)
{
    return static_cast<double>(QFileInfo(path).size()) / 1024.0;
}

void measure(const char *content, const QImage &picture, const QString &folder)
{
    TestScreenX11 screen;
    screen.addWindow(QPoint(0, 0), picture);
    const QRect area(QPoint(0, 0), ScreenSize);

    DisplayConnectionX11 connection;
    ScreenGrabberX11 shared(connection, ScreenGrabberX11::Method::Automatic);
    ScreenGrabberX11 plain(connection, ScreenGrabberX11::Method::PlainOnly);
    shared.grab(area);
    const double sharedMs = medianMs(21, [&] { shared.grab(area); });
    const double plainMs = medianMs(11, [&] { plain.grab(area); });
    const QImage grabbed = shared.grab(area);

    const QString ours = folder + QStringLiteral("/ours.png");
    const QString qt = folder + QStringLiteral("/qt.png");
    const double oursMs = medianMs(11, [&] { PngFileWriter::write(grabbed, ours); });
    const double qtMs = medianMs(5, [&] { grabbed.save(qt, "PNG"); });

    const double serviceGrabMs =
        medianMs(11, [&] { CaptureServiceX11().grab(false, 0, CaptureServiceX11::applicationScreenNames()); });
    CaptureServiceX11 service;
    const QString captured = folder + QStringLiteral("/captured.png");
    const double captureMs = medianMs(11, [&] { QCoro::waitFor(service.captureScreen(captured, false, 0)); });

    std::printf("\n%s content, %dx%d\n", content, ScreenSize.width(), ScreenSize.height());
    std::printf("  grab, shared memory%s %8.2f ms\n",
                shared.usedSharedMemory() ? ":    " : " (n/a):", sharedMs);
    std::printf("  grab, plain GetImage:    %8.2f ms  (%.0fx the shared grab)\n", plainMs,
                plainMs / sharedMs);
    std::printf("  encode, libspng level %d: %8.2f ms  %8.0f KiB\n", PngFileWriter::CompressionLevel, oursMs,
                kib(ours));
    std::printf("  encode, Qt default:      %8.2f ms  %8.0f KiB  (ours: %.1fx faster, %.2fx the size)\n",
                qtMs, kib(qt), qtMs / oursMs, kib(ours) / kib(qt));
    std::printf("  grab as a capture does:  %8.2f ms  (own connection, monitor lookup, new buffers)\n",
                serviceGrabMs);
    std::printf("  captureScreen():         %8.2f ms  (grab, encode on a worker, atomic write)\n", captureMs);

    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty()) {
        std::printf("  ImageMagick import: not installed\n");
        return;
    }
    const QString imported = folder + QStringLiteral("/import.png");
    const double importMs = medianMs(5, [&] {
        QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), imported});
    });
    std::printf("  import -window root:     %8.2f ms  %8.0f KiB  (captureScreen: %.2fx its time)\n", importMs,
                kib(imported), captureMs / importMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_capture needs an X display (QT_QPA_PLATFORM=xcb)\n");
        return 1;
    }
    QTemporaryDir folder;
    measure("photo-like", photoLike(), folder.path());
    measure("text-like", textLike(), folder.path());
    return 0;
}
