// The whole remote capture road between two whole instances in private hosts of
// tests/e2e/netns-harness.sh, each with its own two-monitor display: from the capture
// request sent by the requester to the image in its Gallery (request, capture job,
// grab and encoding, upload back, Gallery item), against the local grab and encoding
// of the same monitor on the captured side's display, so the road's own cost shows.
// Needs root and a namespace of its own; run it as
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen $PWD/build/bench/bench_capture_road [rounds]

#include "support/netns_hosts.h"
#include "support/timing_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
    return std::make_unique<NetnsProcess>(
        hosts, host, kInstance,
        QStringList{"--identity", identity, "--port", QString::number(kPort), "--peer-ip", peerIp});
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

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
            std::printf("monitor %d (%s)\n", monitor, monitor == 0 ? "1920x1080" : "1280x720");
            printTimings("road", road);
            printTimings("local", local);
            if (!road.empty() && !local.empty()) {
                std::sort(road.begin(), road.end());
                std::sort(local.begin(), local.end());
                std::printf(
                    "road above local grab+encode: median %lld ms, 95th %lld ms (aim: within 50 ms)\n",
                    static_cast<long long>(road[road.size() / 2] - local[local.size() / 2]),
                    static_cast<long long>(percentile95(road) - percentile95(local)));
            }
        }
    }
    return hosts.stop() ? 0 : 1;
}
