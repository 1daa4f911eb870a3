// The whole remote capture road between two whole instances in private hosts of
// tests/e2e/netns-harness.sh, each with its own display of a photo-like 1920x1080 and
// 3840x2160 monitor: from the capture request sent by the requester to the image in
// its Gallery (request, capture job, grab and encoding, upload back, Gallery item),
// against the local grab and encoding of the same monitor through the captured side's
// capture service, so the road's own cost shows, and against ImageMagick's `import`
// of the same 1920x1080 picture on a private Xvfb of that size.
// Needs root and a namespace of its own; run it as
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen $PWD/build/bench/bench_capture_road [rounds]
//
// --slow-link [rounds]: the two hosts joined by a 100 Mbit/s wire with 2 ms of delay each
// way (vde_switch and wirefilter, as on Wi-Fi), desktop-like monitors, and three captured
// instances side by side in the same host, taken in turn: this build's road, one whose
// capture job sends only once the file is written, and that job with the PNG encoder of
// earlier builds (the road those builds took). The anchor is the file's own transfer
// time: the received file's size sent over plain TCP on the same wire (connection opened
// before the clock starts, as the upload's is).

#include "support/bench_pictures.h"
#include "support/netns_hosts.h"
#include "support/private_xvfb.h"
#include "support/test_screen_x11.h"
#include "support/timing_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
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
                                                      "--bench-screen=photo"});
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

struct Arrival
{
    qint64 ms = 0;
    qint64 bytes = 0;
    // On the captured side, from the request: the upload announced and its body started.
    double announcedMs = 0;
    double uploadingMs = 0;
};

qint64 monotonicUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One capture of a monitor of the other side, until its image is in the Gallery.
// With `captured`, also when that side announced the upload and started its body.
std::optional<Arrival> remoteCaptureAt(NetnsProcess &requester, int port, int monitor, RequestPace &pace,
                                       NetnsProcess *captured = nullptr)
{
    pace.waitForTurn();
    QElapsedTimer clock;
    clock.start();
    const qint64 startUs = monotonicUs();
    requester.send(QStringLiteral("capture %1 %2 screen %3 0").arg(kCaptured).arg(port).arg(monitor));
    const QString line = requester.takeLine("GALLERY ", kTimeoutMs);
    const qint64 ms = clock.elapsed();
    if (line.isEmpty()) {
        // Why the round was lost: the requester's error messages and failed peer calls.
        for (QString line; !(line = requester.takeLine(QStringLiteral("ERROR "), 0)).isEmpty();)
            std::fprintf(stderr, "lost round: %s\n", qPrintable(line));
        return std::nullopt;
    }
    Arrival arrival{ms, QFileInfo(line.section(u' ', 1, 1)).size()};
    if (captured) {
        const auto since = [&](const char *stamp) {
            return double(captured->takeLine(stamp, kTimeoutMs).section(u' ', 2, 2).toLongLong() - startUs) /
                   1000.0;
        };
        arrival.announcedMs = since("STAMP announce ");
        arrival.uploadingMs = since("STAMP upload ");
    }
    return arrival;
}

std::optional<qint64> remoteCapture(NetnsProcess &requester, int monitor, RequestPace &pace)
{
    if (const auto arrival = remoteCaptureAt(requester, kPort, monitor, pace))
        return arrival->ms;
    return std::nullopt;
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

constexpr int kSinkPort = 41339;
constexpr int kOldPort = kPort + 1;
constexpr int kOlderPort = kPort + 2;

// "--sink": takes one connection at a time on kSinkPort, reads the byte count it
// announces in its first 8 bytes and that many more, and answers one byte. Runs in the
// requester's host.
int runSink()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::Any, kSinkPort))
        return 1;
    std::printf("SINK READY\n");
    std::fflush(stdout);
    for (;;) {
        if (!server.waitForNewConnection(-1))
            return 1;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        qint64 expected = -1, received = 0;
        while (expected < 0 || received < expected) {
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(kTimeoutMs))
                break;
            if (expected < 0) {
                if (socket->bytesAvailable() < 8)
                    continue;
                expected = socket->read(8).toLongLong();
            }
            received += socket->read(expected - received).size();
        }
        socket->write("k");
        socket->waitForBytesWritten(kTimeoutMs);
    }
}

// "--source BYTES": sends that many bytes to the sink over a connection opened before
// the clock starts; prints "SENT <microseconds>" once the sink's answer is back.
int runSource(qint64 bytes)
{
    QTcpSocket socket;
    socket.connectToHost(kRequester, kSinkPort);
    if (!socket.waitForConnected(kTimeoutMs))
        return 1;
    const QByteArray body = QByteArray::number(bytes).rightJustified(8, '0') + QByteArray(bytes, 'x');
    QElapsedTimer clock;
    clock.start();
    socket.write(body);
    while (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(kTimeoutMs);
    if (!socket.waitForReadyRead(kTimeoutMs))
        return 1;
    std::printf("SENT %lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
    return 0;
}

double medianOf(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : double(values[values.size() / 2]);
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Where a road's time goes, as medians of its rounds.
struct Stages
{
    std::vector<double> untilAnnounced, announcing, uploading;

    void add(const Arrival &arrival)
    {
        untilAnnounced.push_back(arrival.announcedMs);
        announcing.push_back(arrival.uploadingMs - arrival.announcedMs);
        uploading.push_back(double(arrival.ms) - arrival.uploadingMs);
    }
    void print(const char *what) const
    {
        std::printf(
            "%s: request, grab and encoding until announced %.1f ms; announcement's round trip %.1f ms; "
            "body until in the Gallery %.1f ms\n",
            what, medianOf(untilAnnounced), medianOf(announcing), medianOf(uploading));
    }
};

// The file's own transfer over the wire, in microseconds: the median of a few sends.
std::optional<qint64> transferUs(const NetnsHosts &hosts, qint64 bytes)
{
    std::vector<qint64> times;
    for (int i = 0; i < 5; ++i) {
        NetnsProcess source(hosts, 2, QCoreApplication::applicationFilePath(),
                            {"--source", QString::number(bytes)});
        const QString line = source.takeLine("SENT ", kTimeoutMs);
        if (line.isEmpty())
            return std::nullopt;
        times.push_back(line.section(u' ', 1, 1).toLongLong());
    }
    return static_cast<qint64>(medianOf(times));
}

// One captured instance of the slow-link run and what its rounds measured.
struct Road
{
    const char *name;
    int port;
    QStringList options;
    std::unique_ptr<NetnsProcess> peer;
    std::vector<qint64> times, bytes;
    Stages stages;

    double median() const { return medianOf(times); }
    qint64 medianBytes() const { return static_cast<qint64>(medianOf(bytes)); }
};

int runSlowLink(int rounds)
{
    NetnsHosts hosts(QStringLiteral(GLINTPANE_NETNS_HARNESS));
    // 100 Mbit/s is 12,500,000 bytes a second.
    if (hosts.start({"--hosts", "2", "--subnet", "10.82.0", "--slow-link", "12500000:2"}) !=
        NetnsHosts::Start::ready) {
        std::fprintf(stderr, "no private hosts: %s\n", qPrintable(hosts.error()));
        return 1;
    }
    {
        const auto peer = [&](int host, const char *identity, const QString &peerIp, int port,
                              QStringList extra) {
            return std::make_unique<NetnsProcess>(
                hosts, host, kInstance,
                QStringList{"--identity", identity, "--port", QString::number(port), "--peer-ip", peerIp,
                            "--peer-port", QString::number(kPort), "--bench-screen=desktop"} +
                    extra);
        };
        const auto requester = peer(1, "client", kCaptured, kPort, {});
        // This build's road; its encoder with the job that sends once the file is written;
        // and the road of the builds before both, that job with the encoder they had
        // (RGB, "up" filter, zlib level 1).
        std::vector<Road> roads;
        roads.push_back({"road", kPort, {}, {}, {}, {}, {}});
        roads.push_back({"old job, this encoder", kOldPort, {"--encode-then-send"}, {}, {}, {}, {}});
        roads.push_back(
            {"old job, old encoder", kOlderPort, {"--encode-then-send", "--legacy-encoder"}, {}, {}, {}, {}});
        for (Road &road : roads)
            road.peer = peer(2, "server", kRequester, road.port, road.options);
        NetnsProcess sink(hosts, 1, QCoreApplication::applicationFilePath(), {"--sink"});
        if (!requester->waitFor(QStringLiteral("READY %1").arg(kPort), kTimeoutMs) ||
            !sink.waitFor(QStringLiteral("SINK READY"), kTimeoutMs))
            return 1;
        for (Road &road : roads) {
            if (!road.peer->waitFor(QStringLiteral("READY %1").arg(road.port), kTimeoutMs))
                return 1;
        }
        RequestPace pace;
        for (const int monitor : {0, 1}) {
            for (Road &road : roads) {
                // The first round of each opens its connections; it is not counted.
                remoteCaptureAt(*requester, road.port, monitor, pace, road.peer.get());
                road.times.clear();
                road.bytes.clear();
                road.stages = {};
            }
            std::vector<qint64> local;
            for (int i = 0; i < rounds; ++i) {
                for (Road &road : roads) {
                    if (const auto arrival =
                            remoteCaptureAt(*requester, road.port, monitor, pace, road.peer.get())) {
                        road.times.push_back(arrival->ms);
                        road.bytes.push_back(arrival->bytes);
                        road.stages.add(*arrival);
                    }
                }
                if (const auto ms = localGrab(*roads.front().peer, monitor))
                    local.push_back(*ms);
            }
            std::printf("monitor %d (%s, desktop-like), 100 Mbit/s with 2 ms each way\n", monitor,
                        monitor == 0 ? "1920x1080" : "3840x2160");
            for (const Road &road : roads)
                printTimings(road.name, road.times);
            printTimings("local grab+encode+write", local);
            for (const Road &road : roads)
                road.stages.print(road.name);
            const Road &road = roads.front();
            if (std::any_of(roads.begin(), roads.end(), [](const Road &each) { return each.times.empty(); }))
                continue;
            for (auto older = roads.begin() + 1; older != roads.end(); ++older)
                std::printf("road median %.3fx the %s road's %.0f ms (file %lld bytes)%s\n",
                            road.median() / older->median(), older->name, older->median(),
                            static_cast<long long>(older->medianBytes()),
                            older + 1 == roads.end() ? " (aim 0.5x for 1920x1080)" : "");
            // The file's own transfer time, of this build's file and of the older encoder's.
            for (const Road *each : {&roads.front(), &roads.back()}) {
                const std::optional<qint64> anchorUs = transferUs(hosts, each->medianBytes());
                if (!anchorUs)
                    continue;
                std::printf("%s median %.3fx its file's own transfer, %lld bytes in %.1f ms%s\n", each->name,
                            each->median() * 1000.0 / double(*anchorUs),
                            static_cast<long long>(each->medianBytes()), double(*anchorUs) / 1000.0,
                            each == &roads.front() ? " (aim 1.2x for 1920x1080)" : "");
                // Where the rest goes: the request, the announcement's round trip, TLS, the
                // upload's answer and the receiver's Gallery.
                if (each == &roads.front())
                    std::printf("road median beyond local capture + transfer: %.1f ms\n",
                                road.median() - medianOf(local) - double(*anchorUs) / 1000.0);
            }
        }
    }
    return hosts.stop() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--sink"))
        return runSink();
    if (arguments.value(0) == QLatin1String("--source"))
        return runSource(arguments.value(1).toLongLong());
    if (arguments.value(0) == QLatin1String("--slow-link"))
        return runSlowLink(arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 10);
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
