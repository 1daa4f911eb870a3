// Grab and encoding of 1920x1080 and 3840x2160 screens, photo-like, dense text and a
// desktop with windows, each on a private Xvfb of that size that this benchmark starts:
// a capture as the service takes it (kept connection and shared-memory buffer, parallel
// PNG strips), its time, CPU and file size, against ImageMagick's `import -window root`
// and `maim` of the same screen, against `optipng -o2` of the same picture (the size a
// thorough encoder reaches), and against one strip (a single-threaded encode) of the same
// grab. A tool that is not installed is skipped and named. And in a Wayland
// session of its own (a headless Sway with the desktop portal, PrivateSwaySession), one
// 1920x1080 photo-like output: a capture through the portal as the service takes it
// (the portal's picture, cut out and encoded) against `grim` writing a PNG of the same
// output. Run it as
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen $PWD/build/bench/bench_capture [rounds]

#include "capture/platform/capture_service_portal.h"
#include "capture/platform/capture_session_x11.h"
#include "capture/platform/display_connection_x11.h"
#include "capture/platform/png_encoder.h"
#include "capture/platform/png_file_writer.h"
#include "capture/platform/screen_grabber_x11.h"
#include "support/await_task.h"
#include "support/bench_pictures.h"
#include "support/private_sway_session.h"
#include "support/private_xvfb.h"
#include "support/test_screen_x11.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace Glintpane;

namespace {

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

// CPU time of this process, every thread, in milliseconds.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Result
{
    double captureMs = 0;
    double importMs = 0;
};

// The aim for the file's size against optipng -o2's, by content.
double sizeAim(const char *content)
{
    return std::strcmp(content, "photo-like") == 0 ? 1.05 : 1.1;
}

Result measure(const char *content, const QImage &picture, const QString &folder, int rounds)
{
    const QSize size = picture.size();
    PrivateXvfb display(size);
    if (!display.ready()) {
        std::printf("%s %dx%d: no Xvfb\n", content, size.width(), size.height());
        return {};
    }
    TestScreenX11 screen;
    screen.addWindow(QPoint(0, 0), picture);

    CaptureSessionX11 session;
    const QString captured = folder + QStringLiteral("/captured.png");
    const CaptureTarget first{.monitor = 0};
    session.captureToFile(captured, first);
    const double cpuBefore = processCpuMs();
    const double captureMs = medianMs(rounds, [&] { session.captureToFile(captured, first); });
    const double captureCpuMs = (processCpuMs() - cpuBefore) / rounds;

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
    std::printf("  capture to file (grab+encode): %8.2f ms  %8.0f KiB  (grab + 1 strip: %.2f ms)\n",
                captureMs, kib(captured), grabMs + singleMs);
    std::printf("  CPU per capture, all threads:  %8.2f ms%s\n", captureCpuMs,
                size.width() == 1920 ? "  (aim <= 50 ms)" : "");

    Result result{captureMs, 0};
    const int toolRounds = std::max(3, rounds / 3);
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty()) {
        std::printf("  import: not installed, skipped\n");
    } else {
        const QString imported = folder + QStringLiteral("/import.png");
        result.importMs = medianMs(toolRounds, [&] {
            QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), imported});
        });
        std::printf("  import -window root:           %8.2f ms  %8.0f KiB  (capture: %.3fx its time; aim "
                    "0.05x)\n",
                    result.importMs, kib(imported), captureMs / result.importMs);
    }
    const QString maim = QStandardPaths::findExecutable(QStringLiteral("maim"));
    if (maim.isEmpty()) {
        std::printf("  maim: not installed, skipped\n");
    } else {
        const QString maimed = folder + QStringLiteral("/maim.png");
        const double maimMs = medianMs(toolRounds, [&] { QProcess::execute(maim, {maimed}); });
        std::printf("  maim:                          %8.2f ms  %8.0f KiB  (capture: %.3fx its time, %.3fx "
                    "its size)\n",
                    maimMs, kib(maimed), captureMs / maimMs, kib(captured) / kib(maimed));
    }
    const QString optipng = QStandardPaths::findExecutable(QStringLiteral("optipng"));
    if (optipng.isEmpty()) {
        std::printf("  optipng: not installed, skipped\n");
    } else {
        // Slow (seconds): once, on a copy of the capture's own file.
        const QString optimised = folder + QStringLiteral("/optipng.png");
        QFile::remove(optimised);
        QFile::copy(captured, optimised);
        const double optipngMs = medianMs(1, [&] {
            QProcess::execute(optipng, {QStringLiteral("-quiet"), QStringLiteral("-o2"), optimised});
        });
        std::printf("  optipng -o2 of the same file:  %8.2f ms  %8.0f KiB  (capture: %.3fx its size; aim "
                    "%.2fx)\n",
                    optipngMs, kib(optimised), kib(captured) / kib(optimised), sizeAim(content));
    }
    return result;
}

void measurePortal(const QString &folder, int rounds)
{
    CaptureServicePortal service;
    const QString captured = folder + QStringLiteral("/portal.png");
    const auto capture = [&] {
        if (!awaitTask(service.captureScreen(captured, CaptureTarget{.monitor = 0})))
            std::printf("  the portal's capture failed\n");
    };
    capture();
    const double captureMs = medianMs(rounds, capture);
    const double grabMs = medianMs(rounds, [&] { awaitTask(service.grabDesktop()); });
    const QImage desktop = awaitTask(service.grabDesktop());
    const QList<CaptureServicePortal::Screen> screens = CaptureServicePortal::screens();
    const double encodeMs = medianMs(rounds, [&] {
        PngFileWriter::write(CaptureServicePortal::cutOutMonitor(desktop, screens, 0), captured);
    });
    const QString grimmed = folder + QStringLiteral("/grim.png");
    const double grimMs = medianMs(rounds, [&] {
        QProcess::execute(QStringLiteral("grim"),
                          {QStringLiteral("-o"), PrivateSwaySession::outputName(0), grimmed});
    });
    std::printf("\nphoto-like content, 1920x1080, Wayland (headless Sway, desktop portal)\n");
    std::printf("  portal's picture, decoded:     %8.2f ms\n", grabMs);
    std::printf("  cut out and encode:            %8.2f ms  %8.0f KiB\n", encodeMs, kib(captured));
    std::printf("  capture to file (grab+encode): %8.2f ms\n", captureMs);
    std::printf("  grim -o (PNG):                 %8.2f ms  %8.0f KiB  (capture: %.3fx its time)\n", grimMs,
                kib(grimmed), captureMs / grimMs);
}

} // namespace

int main(int argc, char *argv[])
{
    // The Wayland session comes first: it must be made before any thread, and the
    // application's screens are its outputs.
    PrivateSwaySession session;
    const bool wayland = session.start({{QPoint(0, 0), BenchPictures::photoLike(QSize(1920, 1080))}});
    if (!wayland) {
        std::printf("No Wayland session: %s\n", qPrintable(session.error()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    std::printf("%d cores\n", QThread::idealThreadCount());
    QTemporaryDir folder;
    if (wayland)
        measurePortal(folder.path(), rounds);
    std::map<std::pair<QString, int>, Result> results;
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        results[{QStringLiteral("photo"), size.width()}] =
            measure("photo-like", BenchPictures::photoLike(size), folder.path(), rounds);
        results[{QStringLiteral("text"), size.width()}] =
            measure("text-like", BenchPictures::textLike(size), folder.path(), rounds);
        results[{QStringLiteral("desktop"), size.width()}] =
            measure("desktop-like", BenchPictures::desktopLike(size), folder.path(), rounds);
    }
    std::printf("\n");
    for (const QString &content :
         {QStringLiteral("photo"), QStringLiteral("text"), QStringLiteral("desktop")}) {
        const Result hd = results[{content, 1920}], uhd = results[{content, 3840}];
        if (hd.captureMs > 0 && uhd.captureMs > 0)
            std::printf("%s-like: 3840x2160 takes %.2fx the 1920x1080 time (aim 4x)\n", qPrintable(content),
                        uhd.captureMs / hd.captureMs);
        if (hd.importMs > 0)
            std::printf("%s-like 1920x1080: capture %.3fx import's time (aim 0.05x)\n", qPrintable(content),
                        hd.captureMs / hd.importMs);
    }
    return 0;
}
