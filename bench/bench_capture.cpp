// Grab and encoding of 1920x1080 and 3840x2160 screens, photo-like and text-like, each
// on a private Xvfb of that size that this benchmark starts: a capture as the service
// takes it (kept connection and shared-memory buffer, parallel PNG strips) against
// ImageMagick's `import -window root` of the same screen, and against one strip (a
// single-threaded encode) of the same grab, with the file sizes. Run it as
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen $PWD/build/bench/bench_capture [rounds]

#include "capture/platform/capture_session_x11.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/png_encoder.h"
#include "capture/platform/png_file_writer.h"
#include "capture/platform/screen_grabber_x11.h"
#include "support/test_screen_x11.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Smooth colour fields with sensor-like noise: what a photo or a video frame looks
// like to a PNG encoder.
QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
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
QImage textLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, image.width(), 40, QColor(40, 60, 90));
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);
    for (int x = 20; x < image.width(); x += 960) {
        for (int y = 60; y < image.height(); y += 18)
            painter.drawText(
                x, y,
                QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789, line %1").arg(y));
    }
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

// A private Xvfb of the given size, DISPLAY pointing at it while it lives.
class PrivateDisplay
{
public:
    explicit PrivateDisplay(QSize size)
    {
        // -displayfd 1: the server prints the number it chose, so no two runs collide.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForReadyRead(10000))
            return;
        m_number = QString::fromLatin1(m_server.readLine()).trimmed();
        qputenv("DISPLAY", (QStringLiteral(":") + m_number).toLatin1());
    }
    ~PrivateDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    bool ready() const { return !m_number.isEmpty(); }

private:
    QProcess m_server;
    QString m_number;
};

struct Result
{
    double captureMs = 0;
    double importMs = 0;
};

Result measure(const char *content, const QImage &picture, const QString &folder, int rounds)
{
    const QSize size = picture.size();
    PrivateDisplay display(size);
    if (!display.ready()) {
        std::printf("%s %dx%d: no Xvfb\n", content, size.width(), size.height());
        return {};
    }
    TestScreenX11 screen;
    screen.addWindow(QPoint(0, 0), picture);

    CaptureSessionX11 session;
    const QString captured = folder + QStringLiteral("/captured.png");
    session.captureToFile(captured, false, 0, {});
    const double captureMs = medianMs(rounds, [&] { session.captureToFile(captured, false, 0, {}); });

    DisplayConnectionX11 connection;
    ScreenGrabberX11 grabber(connection);
    const QRect area(QPoint(0, 0), size);
    grabber.grab(area);
    const double grabMs = medianMs(rounds, [&] { grabber.grab(area); });
    const QImage grabbed = grabber.grab(area);
    const QString parallel = folder + QStringLiteral("/parallel.png");
    const QString single = folder + QStringLiteral("/single.png");
    const int strips = PngEncoder::stripCount(size);
    const double parallelMs = medianMs(rounds, [&] { PngFileWriter::write(grabbed, parallel, strips); });
    const double singleMs = medianMs(rounds, [&] { PngFileWriter::write(grabbed, single, 1); });

    std::printf("\n%s content, %dx%d\n", content, size.width(), size.height());
    std::printf("  grab, kept shared memory:      %8.2f ms%s\n", grabMs,
                grabber.usedSharedMemory() ? "" : "  (no shared memory)");
    std::printf("  encode, %2d strips:             %8.2f ms  %8.0f KiB\n", strips, parallelMs, kib(parallel));
    std::printf("  encode, 1 strip:               %8.2f ms  %8.0f KiB  (%d strips: %.2fx its time, "
                "%.3fx its size; aim 1.05x)\n",
                singleMs, kib(single), strips, parallelMs / singleMs, kib(parallel) / kib(single));
    std::printf("  capture to file (grab+encode): %8.2f ms  (grab + 1 strip: %.2f ms)\n", captureMs,
                grabMs + singleMs);

    Result result{captureMs, 0};
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty()) {
        std::printf("  ImageMagick import: not installed\n");
        return result;
    }
    const QString imported = folder + QStringLiteral("/import.png");
    result.importMs = medianMs(std::max(3, rounds / 3), [&] {
        QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), imported});
    });
    std::printf("  import -window root:           %8.2f ms  %8.0f KiB  (capture: %.3fx its time)\n",
                result.importMs, kib(imported), captureMs / result.importMs);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    std::printf("%d cores\n", QThread::idealThreadCount());
    QTemporaryDir folder;
    std::map<std::pair<QString, int>, Result> results;
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        results[{QStringLiteral("photo"), size.width()}] =
            measure("photo-like", photoLike(size), folder.path(), rounds);
        results[{QStringLiteral("text"), size.width()}] =
            measure("text-like", textLike(size), folder.path(), rounds);
    }
    std::printf("\n");
    for (const QString &content : {QStringLiteral("photo"), QStringLiteral("text")}) {
        const Result hd = results[{content, 1920}], uhd = results[{content, 3840}];
        if (hd.captureMs > 0 && uhd.captureMs > 0)
            std::printf("%s-like: 3840x2160 takes %.2fx the 1920x1080 time (aim 4x)\n", qPrintable(content),
                        uhd.captureMs / hd.captureMs);
    }
    const Result photo = results[{QStringLiteral("photo"), 1920}];
    if (photo.importMs > 0)
        std::printf("photo-like 1920x1080: capture %.3fx import's time (aim 0.05x)\n",
                    photo.captureMs / photo.importMs);
    return 0;
}
