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
#include <QThread>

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

// Each side lets a peer make 20 "capture" and "pre-upload" requests at once and then one
// more every 3 s; every round spends one of each. The benchmark keeps within that pace,
// so that no round is refused with 429 (the waits are outside the timed road). It counts
// one token per 4 s: a limiter drops the part of a token not yet earned when it refills,
// and the requests reach it with the jitter of the capture before them.
class RequestPace
{
public:
    void waitForTurn()
    {
        if (!m_clock.isValid())
            m_clock.start();
        const double earned = double(m_clock.elapsed() - m_lastMs) / kRefillMs;
        m_tokens = std::min(kBurst, m_tokens + earned);
        m_lastMs = m_clock.elapsed();
        // One token to spare for the rounding of the two limiters.
        if (m_tokens < 2.0) {
            const auto waitMs = static_cast<unsigned long>((2.0 - m_tokens) * kRefillMs) + 1;
            QThread::msleep(waitMs);
            m_tokens = 2.0;
            m_lastMs = m_clock.elapsed();
        }
        m_tokens -= 1.0;
    }

private:
    static constexpr double kBurst = 20.0;
    static constexpr double kRefillMs = 4000.0;
    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    double m_tokens = kBurst;
};

// One capture of a monitor of the other side, until its image is in the Gallery.
std::optional<qint64> remoteCapture(NetnsProcess &requester, int monitor, RequestPace &pace)
{
    pace.waitForTurn();
    QElapsedTimer clock;
    clock.start();
    requester.send(QStringLiteral("capture %1 %2 screen %3 0").arg(kCaptured).arg(kPort).arg(monitor));
    if (requester.takeLine("GALLERY ", kTimeoutMs).isEmpty()) {
        // Why the round was lost: the requester's error messages and failed peer calls.
        for (QString line; !(line = requester.takeLine(QStringLiteral("ERROR "), 0)).isEmpty();)
            std::fprintf(stderr, "lost round: %s\n", qPrintable(line));
        return std::nullopt;
    }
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
        RequestPace pace;
        for (const int monitor : {0, 1}) {
            // The first round opens the connections; it is not counted.
            remoteCapture(*requester, monitor, pace);
            std::vector<qint64> road;
            std::vector<qint64> local;
            for (int i = 0; i < rounds; ++i) {
                if (const auto ms = remoteCapture(*requester, monitor, pace))
                    road.push_back(*ms);
                if (const auto ms = localGrab(*captured, monitor))
                    local.push_back(*ms);
            }
            std::printf("monitor %d (%s, photo-like)\n", monitor, monitor == 0 ? "1920x1080" : "3840x2160");
            if (road.size() < static_cast<size_t>(rounds))
                std::printf("%d of %d rounds lost (no image in the Gallery)\n",
                            rounds - static_cast<int>(road.size()), rounds);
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
