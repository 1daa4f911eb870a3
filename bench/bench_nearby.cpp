// Whole instances in private hosts of tests/e2e/netns-harness.sh:
// - the time from a second instance's start (its process start included) to its
//   appearance in the first one's nearby-devices list, by UDP multicast alone and by
//   DNS-SD alone (each host with its own avahi-daemon);
// - the cost of scanning a /24 in which no other host answers (probes to absent
//   addresses on the host's own private switch; nothing leaves the namespaces).
// Needs root and a namespace of its own; run it as
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen $PWD/build/bench/bench_nearby [rounds]

#include "support/netns_hosts.h"
#include "support/test_identity.h"
#include "support/timing_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kInstance = QStringLiteral(GLINTPANE_NEARBY_PEER);
constexpr int kTimeoutMs = 30000;

std::optional<qint64> appearance(const NetnsHosts &hosts, const QString &way, int port)
{
    const QStringList options{"--port", QString::number(port), way};
    NetnsProcess first(hosts, 2, kInstance, QStringList{"--identity", "server"} + options);
    if (!first.waitFor(QStringLiteral("READY %1").arg(port), kTimeoutMs))
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    NetnsProcess second(hosts, 1, kInstance, QStringList{"--identity", "client"} + options);
    if (!first.waitFor("NEARBY 10.79.0.1 " + TestIdentity::client().fingerprint, kTimeoutMs))
        return std::nullopt;
    return clock.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    NetnsHosts hosts(QStringLiteral(GLINTPANE_NETNS_HARNESS));
    if (hosts.start({"--hosts", "2", "--avahi", "--subnet", "10.79.0"}) != NetnsHosts::Start::ready) {
        std::fprintf(stderr, "no private hosts: %s\n", qPrintable(hosts.error()));
        return 1;
    }
    std::vector<qint64> multicast;
    std::vector<qint64> dnsSd;
    for (int i = 0; i < rounds; ++i) {
        if (const auto ms = appearance(hosts, "--multicast", 41500 + 2 * i))
            multicast.push_back(*ms);
        if (const auto ms = appearance(hosts, "--mdns", 41501 + 2 * i))
            dnsSd.push_back(*ms);
    }
    printTimings("multicast", multicast);
    printTimings("DNS-SD", dnsSd);

    // Host 2 alone on its switch: every other address of 10.79.0.0/24 stays silent.
    std::vector<qint64> scans;
    NetnsProcess scanner(hosts, 2, kInstance, {"--identity", "server", "--port", "41600"});
    if (scanner.waitFor("READY 41600", kTimeoutMs)) {
        for (int i = 0; i < std::min(rounds, 3); ++i) {
            scanner.send("scan-subnet");
            const QString line = scanner.takeLine("SUBNET ", 60000);
            if (line.isEmpty())
                break;
            std::printf("subnet scan of 253 silent addresses: %s (ms, devices, max RSS KiB)\n",
                        qPrintable(line.mid(7)));
            scans.push_back(line.section(' ', 1, 1).toLongLong());
        }
    }
    printTimings("/24 scan", scans);
    return hosts.stop() ? 0 : 1;
}
