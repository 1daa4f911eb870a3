// The whole remote capture road between two whole instances in private hosts of
// tests/e2e/netns-harness.sh, each with its own display of a photo-like 1920x1080 and
// 3840x2160 monitor: from the capture request sent by the requester to the image in
// its Gallery (request, capture job, grab and encoding, upload back, Gallery item),
// against the local grab and encoding of the same monitor through the captured side's
// capture service, so the road's own cost shows, and against ImageMagick's `import`
// of the same 1920x1080 picture on a private Xvfb of that size.
// Needs root and a namespace of its own; run it as
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen $PWD/build/bench/bench_capture_road [rounds]

#include "support/bench_pictures.h"
#include "support/netns_hosts.h"
#include "support/private_xvfb.h"
#include "support/test_screen_x11.h"
#include "support/timing_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kInstance = QStringLiteral(GLINTPANE_CAPTURE_PEER);
const QString kRequester = QStringLiteral("10.82.0.1");
const QString kCaptured = QStringLiteral("10.82.0.2");
constexpr int kPort = 41330;
constexpr int kTimeoutMs = 60000;

std::unique_ptr<NetnsProcess> instance(const NetnsHosts &hosts, int host, const char *identity,
                                       const QString &peerIp)
{
    return std::make_unique<NetnsProcess>(hosts, host, kInstance,
                                          QStringList{"--identity", identity, "--port",
                                                      QString::number(kPort), "--peer-ip", peerIp,
                                                      "--bench-screen"});
}

// One capture of a monitor of the other side, until its image is in the Gallery.
std::optional<qint64> remoteCapture(NetnsProcess &requester, int monitor)
{
    QElapsedTimer clock;
    clock.start();
    requester.send(QStringLiteral("capture %1 %2 screen %3 0").arg(kCaptured).arg(kPort).arg(monitor));
    if (requester.takeLine("GALLERY ", kTimeoutMs).isEmpty())
        return std::nullopt;
    return clock.elapsed();
}

std::optional<qint64> localGrab(NetnsProcess &captured, int monitor)
{
    captured.send(QStringLiteral("grab %1").arg(monitor));
    const QString line = captured.takeLine("GRABBED ", kTimeoutMs);
    if (line.isEmpty())
        return std::nullopt;
    return line.section(u' ', 1, 1).toLongLong();
}

// The median time of `import -window root` on a photo-like 1920x1080 screen, or -1.
qint64 importMedianMs(int rounds)
{
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    PrivateXvfb display(QSize(1920, 1080));
    if (import.isEmpty() || !display.ready())
        return -1;
    TestScreenX11 screen;
    screen.addWindow(QPoint(0, 0), BenchPictures::photoLike(QSize(1920, 1080)));
    QTemporaryDir folder;
    std::vector<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"),
                                       folder.filePath(QStringLiteral("import.png"))}) != 0)
            return -1;
        times.push_back(clock.elapsed());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    const qint64 importMs = importMedianMs(std::max(3, rounds / 4));
    NetnsHosts hosts(QStringLiteral(GLINTPANE_NETNS_HARNESS));
    if (hosts.start({"--hosts", "2", "--subnet", "10.82.0"}) != NetnsHosts::Start::ready) {
        std::fprintf(stderr, "no private hosts: %s\n", qPrintable(hosts.error()));
        return 1;
    }
    {
        const auto requester = instance(hosts, 1, "client", kCaptured);
        const auto captured = instance(hosts, 2, "server", kRequester);
        const QString ready = QStringLiteral("READY %1").arg(kPort);
        if (!requester->waitFor(ready, kTimeoutMs) || !captured->waitFor(ready, kTimeoutMs))
            return 1;
        for (const int monitor : {0, 1}) {
            // The first round opens the connections; it is not counted.
            remoteCapture(*requester, monitor);
            std::vector<qint64> road;
            std::vector<qint64> local;
            for (int i = 0; i < rounds; ++i) {
                if (const auto ms = remoteCapture(*requester, monitor))
                    road.push_back(*ms);
                if (const auto ms = localGrab(*captured, monitor))
                    local.push_back(*ms);
            }
            std::printf("monitor %d (%s, photo-like)\n", monitor, monitor == 0 ? "1920x1080" : "3840x2160");
            printTimings("road", road);
            printTimings("local", local);
            if (!road.empty() && !local.empty()) {
                std::sort(road.begin(), road.end());
                std::sort(local.begin(), local.end());
                std::printf(
                    "road above local grab+encode: median %lld ms, 95th %lld ms (aim: within 15 ms)\n",
                    static_cast<long long>(road[road.size() / 2] - local[local.size() / 2]),
                    static_cast<long long>(percentile95(road) - percentile95(local)));
                if (monitor == 0 && importMs > 0)
                    std::printf(
                        "road median %.3fx import's %lld ms on a 1920x1080 screen (aim 0.12x for it)\n",
                        double(road[road.size() / 2]) / double(importMs), static_cast<long long>(importMs));
            }
        }
    }
    return hosts.stop() ? 0 : 1;
}
