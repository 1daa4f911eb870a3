// The heartbeat with many simulated peers, every one of which answers: how many are
// still listed after 15 minutes of simulated time (a round every 15 s, 8 checks at a
// time, each peer announced once when it was found), and the longest wait of a peer
// between two checks. Beside each figure, the anchor: a replay of the earlier rule that
// checked the first 8 due peers in list order, under the same clock.
// Runs without a network: the checks answer at once. Every peer answers, so every peer
// must stay listed: the exit status is 1 when one was dropped.
//   build/bench/bench_heartbeat_scale [peers ...]   (default 25 39 200 300 400 1000)

#include "net/nearby/nearby_heartbeat.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <cstdio>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 60; // 15 minutes
constexpr auto kRound = 15s;
constexpr int kLimit = 8;

Device peer(int n)
{
    return Device{.ip = QStringLiteral("10.1.%1.%2").arg(n / 250).arg(n % 250 + 1),
                  .port = 41283,
                  .fingerprint = QStringLiteral("fp%1").arg(n),
                  .alias = QStringLiteral("Peer %1").arg(n)};
}

struct Outcome
{
    int listed = 0;
    std::chrono::seconds longestWait{0};
};

// The product's heartbeat over a list of answering peers.
Outcome heartbeat(int peers)
{
    NearbyTime now(100'000s);
    QList<Device> devices;
    QHash<QString, NearbyTime> lastChecked;
    Outcome outcome;
    NearbyHeartbeat *self = nullptr;
    NearbyHeartbeat beat(
        NearbyHeartbeat::Host{
            .now = [&] { return now; },
            .devices = [&] { return devices; },
            .busyFingerprints = [] { return QSet<QString>(); },
            .mayRun = [] { return true; },
            .prune =
                [&] {
                    for (const Device &stale : self->takeStaleDevices())
                        devices.removeIf([&](const Device &d) { return d.ip == stale.ip; });
                },
            .check = [&](Device device) -> QCoro::Task<NearbyHeartbeat::CheckResult> {
                const auto last = lastChecked.constFind(device.ip);
                if (last != lastChecked.constEnd())
                    outcome.longestWait = qMax(outcome.longestWait,
                                               std::chrono::duration_cast<std::chrono::seconds>(now - *last));
                lastChecked.insert(device.ip, now);
                co_return NearbyHeartbeat::CheckResult{device, device};
            },
            .answered = [&](const Device &answer) { self->recordContact(answer); },
            .failed = [](const Device &, int) {},
            .startRunner =
                [](int limit, QList<NearbyHeartbeat::CheckRunner::Job> jobs,
                   std::function<void(NearbyHeartbeat::CheckResult)> onResult) {
                    return NearbyHeartbeat::CheckRunner::start(limit, std::move(jobs), std::move(onResult));
                },
        },
        {.limit = kLimit});
    self = &beat;
    for (int n = 0; n < peers; ++n) {
        devices.append(peer(n));
        beat.recordContact(peer(n));
        beat.markPresence(peer(n).fingerprint, PresenceSource::udp);
        lastChecked.insert(peer(n).ip, now);
    }
    for (int round = 0; round < kRounds; ++round) {
        now += kRound;
        beat.run();
        awaitTask(beat.finished());
    }
    // Whoever was never checked again waited the whole run, or until pruned.
    for (const Device &device : std::as_const(devices))
        outcome.longestWait =
            qMax(outcome.longestWait,
                 std::chrono::duration_cast<std::chrono::seconds>(now - lastChecked.value(device.ip)));
    outcome.listed = int(devices.size());
    return outcome;
}

// The earlier rule replayed: the first `limit` due peers in list order, the same due
// spacing (30 s, 180 s while seen within 300 s) and pruning after 600 s without
// contact.
Outcome listOrderReplay(int peers)
{
    struct Peer
    {
        qint64 lastContact = 0; // seconds
        qint64 seen = 0;
        bool listed = true;
    };
    std::vector<Peer> list(static_cast<size_t>(peers));
    Outcome outcome;
    qint64 now = 0;
    for (int round = 0; round < kRounds; ++round) {
        now += kRound.count();
        for (Peer &p : list) {
            const bool seen = now - p.seen <= 300;
            if (p.listed && !seen && now - p.lastContact > 600)
                p.listed = false;
        }
        int checks = 0;
        for (Peer &p : list) {
            if (checks == kLimit)
                break;
            const qint64 spacing = now - p.seen <= 300 ? 180 : 30;
            if (!p.listed || now - p.lastContact < spacing)
                continue;
            outcome.longestWait = qMax(outcome.longestWait, std::chrono::seconds(now - p.lastContact));
            p.lastContact = now;
            ++checks;
        }
    }
    for (const Peer &p : list) {
        outcome.listed += p.listed ? 1 : 0;
        if (p.listed)
            outcome.longestWait = qMax(outcome.longestWait, std::chrono::seconds(now - p.lastContact));
    }
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(std::max(1, std::atoi(argv[i])));
    if (counts.isEmpty())
        counts = {25, 39, 200, 300, 400, 1000};
    bool dropped = false;
    std::printf(
        "%d rounds, one every %lld s (15 simulated minutes), %d checks at a time; every peer answers\n",
        kRounds, qint64(kRound.count()), kLimit);
    std::printf("%8s | %-32s | %-32s\n", "peers", "listed after 15 min, longest wait",
                "anchor: list order replayed");
    for (const int peers : std::as_const(counts)) {
        QElapsedTimer clock;
        clock.start();
        const Outcome now = heartbeat(peers);
        const qint64 ms = clock.elapsed();
        const Outcome before = listOrderReplay(peers);
        std::printf("%8d | %5d (%5.1f %%), %4lld s %10s | %5d (%5.1f %%), %4lld s   [%lld ms]\n", peers,
                    now.listed, 100.0 * now.listed / peers, qint64(now.longestWait.count()), "",
                    before.listed, 100.0 * before.listed / peers, qint64(before.longestWait.count()), ms);
        if (now.listed != peers)
            dropped = true;
    }
    if (dropped)
        std::printf("peers that answered every check were dropped from the list\n");
    return dropped ? 1 : 0;
}
