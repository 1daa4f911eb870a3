// Time from a peer's start to its appearance on another host, by UDP multicast and by
// DNS-SD: two private hosts of tests/e2e/netns-harness.sh, each with its own
// avahi-daemon. Each round starts a fresh peer on host 1 (the process start included)
// and stops the clock when the listener on host 2 hands it to verification. Needs root
// and a namespace of its own; run it as
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen $PWD/build/bench/bench_discovery [rounds]

#include "support/netns_hosts.h"
#include "support/timing_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kPeer = QStringLiteral(GLINTPANE_DISCOVERY_PEER);
const QString kFpA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1");
const QString kFpB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2");
constexpr int kTimeoutMs = 30000;

// One round: the listener is up, the clock starts with the peer's process.
std::optional<qint64> round(const NetnsHosts &hosts, const QStringList &listenerArgs,
                            const QString &listening, const QStringList &peerArgs, const QString &appeared)
{
    NetnsProcess listener(hosts, 2, kPeer, listenerArgs);
    if (!listener.waitFor(listening, kTimeoutMs))
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    NetnsProcess peer(hosts, 1, kPeer, peerArgs);
    if (!listener.waitFor(appeared, kTimeoutMs))
        return std::nullopt;
    return clock.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    NetnsHosts hosts(QStringLiteral(GLINTPANE_NETNS_HARNESS));
    if (hosts.start({"--hosts", "2", "--avahi"}) != NetnsHosts::Start::ready) {
        std::fprintf(stderr, "no private hosts: %s\n", qPrintable(hosts.error()));
        return 1;
    }

    std::vector<qint64> multicast;
    std::vector<qint64> dnsSd;
    for (int i = 0; i < rounds; ++i) {
        const QString port = QString::number(41400 + i);
        if (const auto ms = round(hosts, {"multicast", "--fingerprint", kFpB, "--port", port}, "READY",
                                  {"multicast", "--fingerprint", kFpA, "--port", port},
                                  QStringLiteral("ANNOUNCED 10.77.0.1 %1 %2").arg(port, kFpA)))
            multicast.push_back(*ms);
        if (const auto ms = round(hosts, {"mdns-browse", "--fingerprint", kFpB}, "READY",
                                  {"mdns-advertise", "--fingerprint", kFpA, "--port", port, "--name",
                                   QStringLiteral("Peer %1").arg(i)},
                                  QStringLiteral("VERIFY 10.77.0.1 %1 %2").arg(port, kFpA)))
            dnsSd.push_back(*ms);
        std::printf("round %d: multicast %lld ms, DNS-SD %lld ms\n", i + 1,
                    multicast.empty() ? -1LL : static_cast<long long>(multicast.back()),
                    dnsSd.empty() ? -1LL : static_cast<long long>(dnsSd.back()));
    }
    printTimings("multicast", multicast);
    printTimings("DNS-SD", dnsSd);
    return hosts.stop() ? 0 : 1;
}
