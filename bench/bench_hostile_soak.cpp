// Soaks under a hostile host, from both sides.
//
// The server side: 50 well-behaved peers, each from an address of its own, send "info",
// "hello" and "notify" in turn, about one request a second each, while one hostile
// address holds as many connections as it can (idle TCP connections that never start
// their handshake, and TLS connections that send their request head one byte a second),
// opening new ones as the server closes them. Reports the good peers' median and
// 99th-percentile latency, their failed requests, and the server's memory at the start
// and at the end. The server runs in this process; the good peers and the hostile host
// each run in a child process (this program again, with --role), so that their work
// does not show as the server's latency. A second soak does the same under a body flood:
// eight hostile addresses hold 16 connections each, every one a "hello" that declares a
// body of 60,000 bytes and sends one byte of it every 10 s, opening a new one whenever
// the server closes one (the server cuts them for newcomers and at their deadline).
//
// The client side: a whole instance (server, UDP multicast listener, nearby list and
// its heartbeat) in a host of tests/e2e/netns-harness.sh, 50 good peers that introduce
// themselves by "hello" from addresses of their own in a second host, and a hostile
// third host that sends 100 UDP announcements a second (forged and malformed
// fingerprints, varied ports, exits, its own address as the source), introduces itself
// by "hello" every 20 s so that it is listed, and answers every call one byte a second.
// Reports the heartbeat passes (how many, the median and the longest), whether the good
// peers stay listed, and the instance's memory at the start, its peak and at the end.
//
// The calling side: a whole instance in a host of its own calls a hostile host without a
// break, from two loops at once: one pairs with it (as the user's "Send Pairing Request"
// does), the other sends it a file (its "pre-upload"). The hostile host answers each new
// connection in turn with a head that never ends, a body trickled a byte at a time, a
// handshake that never begins, and one left half done. Reports the calls made and ended,
// the longest of them, and the instance's memory at the start, its peak and at the end.
//
// Run by hand inside a network namespace of its own (the server side adds a veth pair
// with the peers' addresses there, and refuses to run where any interface but loopback
// exists; the client side makes its hosts with the namespace harness):
//   tests/run-in-netns.sh tests/support/run-test.sh offscreen \
//       $PWD/build/bench/bench_hostile_soak [--seconds 120] [--side server|client|calls|both]
//       [--server-case heads|bodies|both]
// ("both" runs the server and the client side; "calls" runs alone.)

#include "app/platform_factory.h"
#include "capture/transfer/upload_sender.h"
#include "core/logging/network_log_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/services/silent_user_interface_services.h"
#include "core/services/user_interface_services.h"
#include "core/startup/startup_slots.h"
#include "core/state/container.h"
#include "net/discovery/protocol_token.h"
#include "net/http/http_server.h"
#include "net/multicast/announcement_line.h"
#include "net/nearby/discovery_wiring.h"
#include "net/nearby/nearby_devices_notifier.h"
#include "net/pairing/pair_with_device.h"
#include "net/routes/json_reply.h"
#include "net/routes/own_register_dto.h"
#include "net/security/security_context_generator.h"
#include "net/security/tls_identity.h"
#include "net/server/server_hooks.h"
#include "support/hostile_call_target.h"
#include "support/netns_hosts.h"
#include "support/peer_console.h"
#include "support/peer_instance.h"
#include "support/saved_laptop.h"
#include "support/server_test_fixture.h"
#include "support/test_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Glintpane;

namespace {

constexpr int kGoodPeers = 50;
constexpr int kHostileConnections = 1500;
const QString kSubnet = QStringLiteral("10.99.0.");
const QString kServerIp = kSubnet + u'1';
const QString kHostileIp = kSubnet + u'2';
constexpr int kFirstGoodHost = 10;

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The peers' addresses on a veth pair of this namespace (local to it); only where nothing but
// loopback exists, so that it never touches a real network's interfaces.
bool addAddresses()
{
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsLoopBack)) {
            std::fprintf(stderr, "interface %s exists: run inside tests/run-in-netns.sh\n",
                         qPrintable(interface.name()));
            return false;
        }
    }
    const auto ip = [](const QStringList &arguments) { return QProcess::execute("ip", arguments) == 0; };
    if (!ip({"link", "add", "soak0", "type", "veth", "peer", "name", "soak1"}) ||
        !ip({"link", "set", "soak0", "up"}) || !ip({"link", "set", "soak1", "up"}))
        return false;
    for (int host = 1; host < kFirstGoodHost + kGoodPeers; ++host) {
        if (!ip({"addr", "add", kSubnet + QString::number(host) + "/24", "dev", "soak0"}))
            return false;
    }
    return true;
}

QSslSocket *tlsSocket(QObject *parent, const QString &from)
{
    auto *socket = new QSslSocket(parent);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setLocalCertificate(TestIdentity::client().certificate);
    socket->setPrivateKey(TestIdentity::client().key);
    socket->bind(QHostAddress(from));
    return socket;
}

QByteArray post(const QByteArray &path, const QByteArray &body)
{
    return "POST " + path + " HTTP/1.1\r\nhost: " + kServerIp.toUtf8() +
           "\r\ncontent-type: application/json\r\ncontent-length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// One well-behaved peer: a kept-alive connection (a new one when the server closed it),
// one request a second, in turn "info", "hello", "notify".
class GoodPeer : public QObject
{
public:
    GoodPeer(QString from, quint16 port, std::vector<qint64> *latenciesUs, int *failures)
        : m_from(std::move(from)), m_port(port), m_latencies(latenciesUs), m_failures(failures)
    {
        const QJsonObject hello{{"alias", "Peer"},       {"deviceModel", "Linux"},
                                {"deviceType", "linux"}, {"fingerprint", TestIdentity::client().fingerprint},
                                {"port", 41283},         {"version", "G10"}};
        m_requests = {"GET /korvel/remote/info?deviceId=0123456789abcdef0123456789abcdef01234567 HTTP/1.1\r\n"
                      "host: " +
                          kServerIp.toUtf8() + "\r\n\r\n",
                      post("/korvel/remote/hello", QJsonDocument(hello).toJson(QJsonDocument::Compact)),
                      post("/korvel/remote/notify", R"({"pairId":"laptop","code":0,"text":"soak"})")};
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { fail(); });
    }

    void start(int delayMs)
    {
        QTimer::singleShot(delayMs, this, [this] { send(); });
    }

private:
    void send()
    {
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState || !m_socket->isEncrypted()) {
            connectAgain();
            return;
        }
        m_received.clear();
        m_clock.start();
        m_deadline.start(5000);
        m_socket->write(m_requests[m_next++ % m_requests.size()]);
    }

    void connectAgain()
    {
        if (m_socket)
            m_socket->deleteLater();
        m_socket = tlsSocket(this, m_from);
        connect(m_socket, &QSslSocket::encrypted, this, [this] { send(); });
        connect(m_socket, &QSslSocket::readyRead, this, [this] { read(); });
        connect(m_socket, &QSslSocket::disconnected, this, [this] {
            if (m_deadline.isActive())
                fail();
        });
        connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // A close after the last reply is the server's right; anything else failed.
            if (error != QAbstractSocket::RemoteHostClosedError || m_deadline.isActive())
                fail();
        });
        m_socket->connectToHostEncrypted(kServerIp, m_port);
    }

    void read()
    {
        m_received += m_socket->readAll();
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const qsizetype lengthAt = m_received.toLower().indexOf("content-length:");
        if (lengthAt < 0 || lengthAt > headEnd)
            return;
        const qsizetype lineEnd = m_received.indexOf("\r\n", lengthAt);
        const qsizetype length =
            m_received.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
        if (m_received.size() < headEnd + 4 + length)
            return;
        m_deadline.stop();
        if (m_received.startsWith("HTTP/1.1 200"))
            m_latencies->push_back(m_clock.nsecsElapsed() / 1000);
        else
            ++*m_failures;
        QTimer::singleShot(1000, this, [this] { send(); });
    }

    void fail()
    {
        m_deadline.stop();
        ++*m_failures;
        if (m_socket)
            m_socket->abort();
        QTimer::singleShot(1000, this, [this] { send(); });
    }

    const QString m_from;
    const quint16 m_port;
    std::vector<qint64> *m_latencies;
    int *m_failures;
    QList<QByteArray> m_requests;
    int m_next = 0;
    QSslSocket *m_socket = nullptr;
    QByteArray m_received;
    QElapsedTimer m_clock;
    QTimer m_deadline;
};

int runGoodPeers(quint16 port, int seconds)
{
    std::vector<qint64> latencies;
    int failures = 0;
    std::vector<std::unique_ptr<GoodPeer>> peers;
    for (int i = 0; i < kGoodPeers; ++i) {
        peers.push_back(std::make_unique<GoodPeer>(kSubnet + QString::number(kFirstGoodHost + i), port,
                                                   &latencies, &failures));
        peers.back()->start(i * 1000 / kGoodPeers);
    }
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return latencies.empty() ? 0.0
                                 : double(latencies[size_t(share * double(latencies.size() - 1))]) / 1000.0;
    };
    std::printf("GOOD %zu %d %.2f %.2f %.2f\n", latencies.size(), failures, at(0.5), at(0.99),
                latencies.empty() ? 0.0 : double(latencies.back()) / 1000.0);
    return 0;
}

// Keeps up to kHostileConnections open: half idle TCP, half slow TLS heads.
int runHostile(quint16 port, int seconds)
{
    QObject owner;
    int open = 0;
    int opened = 0;
    std::function<void(bool)> openOne = [&](bool slow) {
        ++open;
        ++opened;
        QAbstractSocket *socket = nullptr;
        if (slow) {
            QSslSocket *tls = tlsSocket(&owner, kHostileIp);
            auto *trickle = new QTimer(tls);
            QObject::connect(trickle, &QTimer::timeout, tls, [tls] { tls->write("X"); });
            QObject::connect(tls, &QSslSocket::encrypted, tls, [tls, trickle] {
                tls->write("GET /korvel/remote/info HTTP/1.1\r\nX-Slow: ");
                trickle->start(1000);
            });
            tls->connectToHostEncrypted(kServerIp, port);
            socket = tls;
        } else {
            socket = new QTcpSocket(&owner);
            socket->bind(QHostAddress(kHostileIp));
            socket->connectToHost(kServerIp, port);
        }
        QObject::connect(socket, &QAbstractSocket::stateChanged, socket, [&, socket, slow](auto state) {
            if (state != QAbstractSocket::UnconnectedState)
                return;
            socket->deleteLater();
            --open;
            // Opens the next one a little later, as a scanner or a flooding host would.
            QTimer::singleShot(50, &owner, [&, slow] { openOne(slow); });
        });
    };
    for (int i = 0; i < kHostileConnections; ++i)
        openOne(i % 2 == 1);
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::printf("HOSTILE %d %d\n", opened, open);
    return 0;
}

// Keeps 16 connections from each of eight addresses open, each sending the body of a
// "hello" one byte every 10 s; a closed one is opened again at once.
constexpr int kFloodAddresses = 8;
constexpr int kFloodPerAddress = 16;

int runBodyFlood(quint16 port, int seconds)
{
    QObject owner;
    int opened = 0;
    const QByteArray head = "POST /korvel/remote/hello HTTP/1.1\r\nhost: " + kServerIp.toUtf8() +
                            "\r\ncontent-type: application/json\r\ncontent-length: 60000\r\n\r\n{";
    std::function<void(const QString &)> openOne = [&](const QString &from) {
        ++opened;
        QSslSocket *tls = tlsSocket(&owner, from);
        auto *trickle = new QTimer(tls);
        QObject::connect(trickle, &QTimer::timeout, tls, [tls] { tls->write(" "); });
        QObject::connect(tls, &QSslSocket::encrypted, tls, [tls, trickle, &head] {
            tls->write(head);
            trickle->start(10000);
        });
        QObject::connect(tls, &QAbstractSocket::stateChanged, tls, [&, tls, from](auto state) {
            if (state != QAbstractSocket::UnconnectedState)
                return;
            tls->deleteLater();
            QTimer::singleShot(50, &owner, [&, from] { openOne(from); });
        });
        tls->connectToHostEncrypted(kServerIp, port);
    };
    for (int i = 0; i < kFloodAddresses; ++i) {
        for (int j = 0; j < kFloodPerAddress; ++j)
            openOne(kSubnet + QString::number(2 + i));
    }
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::printf("HOSTILE %d\n", opened);
    return 0;
}

QString childLine(QProcess &child, const char *prefix)
{
    child.waitForFinished(-1);
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line);
    }
    return {};
}

// --- the client side -----------------------------------------------------------------

const QString kClientSubnet = QStringLiteral("10.98.0");
constexpr int kInstanceHost = 1;
constexpr int kHostileHost = 2;
constexpr int kGoodPeersHost = 3;
constexpr int kFirstGoodAddress = 10;
constexpr quint16 kPeerPort = 41283;
// The hostile host answers on these ports, and names them (and others) in its
// announcements.
constexpr quint16 kHostileFirstPort = 41283;
constexpr int kHostilePorts = 8;
constexpr int kAnnouncementsPerSecond = 100;
const QString kMulticastGroup = QStringLiteral("224.0.0.192");

QString clientSideIp(int host)
{
    return kClientSubnet + u'.' + QString::number(host);
}

QString goodPeerIp(int index)
{
    return clientSideIp(kFirstGoodAddress + index);
}

JsonObjectText registerBody(const QString &alias, const QString &fingerprint)
{
    return JsonObjectText(registerDtoOf(Device{.port = kPeerPort,
                                               .fingerprint = fingerprint,
                                               .alias = alias,
                                               .deviceModel = QStringLiteral("Linux"),
                                               .deviceType = DeviceType::linux}));
}

// One "hello" to the instance under test from `from`, showing `identity`; `done` learns
// whether it was answered 200 (within 20 s).
void sayHello(QObject *owner, const QString &from, const TlsIdentity &identity, const QByteArray &body,
              std::function<void(bool)> done)
{
    auto *socket = new QSslSocket(owner);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setLocalCertificate(identity.certificate);
    socket->setPrivateKey(identity.privateKey);
    socket->bind(QHostAddress(from));
    auto received = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    const auto finish = [socket, received, finished, done = std::move(done)] {
        if (std::exchange(*finished, true))
            return;
        done(received->startsWith("HTTP/1.1 200"));
        socket->deleteLater();
    };
    const QString instance = clientSideIp(kInstanceHost);
    QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, body, instance] {
        socket->write("POST /korvel/remote/hello HTTP/1.1\r\nhost: " + instance.toUtf8() +
                      "\r\nconnection: close\r\ncontent-type: application/json\r\ncontent-length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    });
    QObject::connect(socket, &QSslSocket::readyRead, socket,
                     [socket, received] { *received += socket->readAll(); });
    QObject::connect(socket, &QSslSocket::disconnected, socket, finish);
    QObject::connect(socket, &QSslSocket::errorOccurred, socket,
                     [finish](QAbstractSocket::SocketError error) {
                         if (error != QAbstractSocket::RemoteHostClosedError)
                             finish();
                     });
    QTimer::singleShot(20000, socket, finish);
    socket->connectToHostEncrypted(instance, kPeerPort);
}

QCoro::Task<HttpResponse> registerReply(JsonObjectText body)
{
    co_return jsonReply(200, std::nullopt, std::nullopt, body);
}

// A whole instance composed as the application composes it, with its settings in
// `persistence`, silent towards its user and serving the routes of `hooks`.
QList<Override> instanceOverrides(std::shared_ptr<PersistenceService> persistence,
                                  std::function<ServerHooks(Container &)> hooks)
{
    QList<Override> overrides = PlatformFactory::containerOverrides();
    overrides.append({
        persistenceProvider.overrideWith(std::move(persistence)),
        deviceRawInfoProvider.overrideWith(DeviceInfo{DeviceType::linux, QStringLiteral("Linux"), 1}),
        uiServicesProvider.overrideWith(std::make_shared<SilentUserInterfaceServices>()),
        serverHooksProvider.overrideWithBuilder(std::move(hooks)),
    });
    return overrides;
}

// The instance under test, composed as the application composes it, with the multicast
// listener on. Commands: "listed" ("LISTED <good peers listed> <hostile listed 0|1>"),
// "start" (the soak starts: passes and memory are counted from here), "report"
// ("REPORT <passes> <median ms> <longest ms> <passes over 1 s> <RSS KiB at start> <peak>
// <at end> <good peers listed> <good peers removed> <hostile removals> <hostile listings>
// <hostile listed now 0|1>").
class SoakedInstance : public QObject
{
public:
    SoakedInstance()
    {
        m_persistence = peerPersistence(m_dir.path(), TestIdentity::client(), kPeerPort);
        m_persistence->setMulticastScan(true);
        m_persistence->setMdnsScan(false);
        m_container = std::make_unique<Container>(instanceOverrides(m_persistence, [](Container &container) {
            ServerHooks hooks;
            addDiscoveryServerHooks(container, hooks);
            return hooks;
        }));
        watch();
        step(start(m_container.get()), {});
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(10);
        connect(&m_memory, &QTimer::timeout, this,
                [this] { m_peakKiB = std::max(m_peakKiB, residentKiB()); });
    }

    void handle(const QString &command)
    {
        if (command == u"listed") {
            say(QStringLiteral("LISTED %1 %2").arg(goodListed()).arg(hostileListed() ? 1 : 0));
        } else if (command == u"start") {
            m_passes.clear();
            m_goodRemoved = m_hostileRemoved = m_hostileListings = 0;
            m_startKiB = m_peakKiB = residentKiB();
            m_memory.start(1000);
            m_soaking = true;
            say(QStringLiteral("STARTED"));
        } else if (command == u"report") {
            report();
        }
    }

private:
    static QCoro::Task<void> start(Container *container)
    {
        startDiscovery(*container);
        co_await serveAndSayReady(container);
    }

    NearbyDevicesNotifier &nearby() const { return m_container->notifier(nearbyDevicesProvider); }

    int goodListed() const
    {
        int listed = 0;
        for (int i = 0; i < kGoodPeers; ++i)
            listed += nearby().hasDeviceAt(goodPeerIp(i)) ? 1 : 0;
        return listed;
    }

    bool hostileListed() const { return nearby().hasDeviceAt(clientSideIp(kHostileHost)); }

    void watch()
    {
        m_container->listen(nearbyDevicesProvider, &nearby(), [this] {
            const bool listed = hostileListed();
            if (listed && !m_hostileWasListed && m_soaking)
                ++m_hostileListings;
            m_hostileWasListed = listed;
        });
        // The heartbeat tells of each device it takes off the list in the network log.
        connect(&m_container->entry(networkLogProvider), &SlotEntry::changed, this, [this] {
            const QList<LogEntry> lines = m_container->read(networkLogProvider);
            if (!m_soaking || lines.isEmpty() || !lines.last().log.contains(u"failed heartbeat checks"))
                return;
            if (lines.last().log.contains(QStringLiteral(", ") + clientSideIp(kHostileHost) +
                                          QStringLiteral(" after")))
                ++m_hostileRemoved;
            else
                ++m_goodRemoved;
        });
    }

    void poll()
    {
        const bool running = nearby().isHeartbeatRunning();
        if (running && !m_passClock.isValid()) {
            m_passClock.start();
        } else if (!running && m_passClock.isValid()) {
            if (m_soaking)
                m_passes.push_back(m_passClock.elapsed());
            m_passClock.invalidate();
        }
    }

    void report()
    {
        std::vector<qint64> passes = m_passes;
        std::sort(passes.begin(), passes.end());
        const qint64 median = passes.empty() ? 0 : passes[passes.size() / 2];
        const qint64 longest = passes.empty() ? 0 : passes.back();
        const auto slow = std::count_if(passes.cbegin(), passes.cend(), [](qint64 ms) { return ms > 1000; });
        const qint64 endKiB = residentKiB();
        m_peakKiB = std::max(m_peakKiB, endKiB);
        say(QStringLiteral("REPORT %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                .arg(passes.size())
                .arg(median)
                .arg(longest)
                .arg(slow)
                .arg(m_startKiB)
                .arg(m_peakKiB)
                .arg(endKiB)
                .arg(goodListed())
                .arg(m_goodRemoved)
                .arg(m_hostileRemoved)
                .arg(m_hostileListings)
                .arg(hostileListed() ? 1 : 0));
    }

    QTemporaryDir m_dir;
    std::shared_ptr<PersistenceService> m_persistence;
    std::unique_ptr<Container> m_container;
    QTimer m_poll;
    QTimer m_memory;
    QElapsedTimer m_passClock;
    std::vector<qint64> m_passes;
    bool m_soaking = false;
    bool m_hostileWasListed = false;
    int m_goodRemoved = 0;
    int m_hostileRemoved = 0;
    int m_hostileListings = 0;
    qint64 m_startKiB = 0;
    qint64 m_peakKiB = 0;
};

// The 50 good peers in one host, each on an address and with an identity of its own,
// answering "info" and "hello" at once; each introduces itself to the instance by
// "hello" when told ("hello"). Says "SERVING" once they serve and "PEERS <serving>
// <hellos answered>" after the hellos; "report" says "CHECKED <peers asked "info" at
// least once> <fewest "info"s to one peer> <most>".
class GoodPeersOfInstance : public QObject
{
public:
    void handle(const QString &command)
    {
        if (command == u"hello")
            sayHellos();
        if (command != u"report")
            return;
        const auto [fewest, most] = std::minmax_element(m_infos->cbegin(), m_infos->cend());
        say(QStringLiteral("CHECKED %1 %2 %3")
                .arg(std::count_if(m_infos->cbegin(), m_infos->cend(), [](int n) { return n > 0; }))
                .arg(*fewest)
                .arg(*most));
    }

    QCoro::Task<void> start()
    {
        const QPointer<GoodPeersOfInstance> self(this);
        for (int i = 0; i < kGoodPeers; ++i) {
            if (QProcess::execute("ip", {"addr", "add", goodPeerIp(i) + "/24", "dev", "eth0"}) != 0)
                throw std::runtime_error("cannot add the good peers' addresses");
        }
        // All at once on the worker threads: each key is a prime search.
        std::vector<QCoro::Task<StoredSecurityContext>> generating;
        for (int i = 0; i < kGoodPeers; ++i)
            generating.push_back(generateSecurityContextOnWorker(QStringLiteral("Good %1").arg(i)));
        for (auto &task : generating) {
            const StoredSecurityContext stored = co_await std::move(task);
            if (!self)
                co_return;
            m_identities.push_back({TlsIdentity::fromStored(stored), stored.certificateHash});
        }
        for (int i = 0; i < kGoodPeers; ++i) {
            const auto &[identity, fingerprint] = m_identities[size_t(i)];
            const JsonObjectText body = registerBody(QStringLiteral("Good %1").arg(i), fingerprint);
            HttpRouter router;
            router.add("GET", "/korvel/remote/info", [body, infos = m_infos, i](HttpRequest &) {
                ++(*infos)[size_t(i)];
                return registerReply(body);
            });
            router.add("POST", "/korvel/remote/hello", [body](HttpRequest &) { return registerReply(body); });
            m_servers.push_back(
                std::make_unique<HttpServer>(identity.certificate, identity.privateKey, std::move(router)));
            m_servers.back()->start(QHostAddress(goodPeerIp(i)), kPeerPort);
        }
        say(QStringLiteral("SERVING"));
    }

private:
    void sayHellos()
    {
        auto left = std::make_shared<int>(kGoodPeers);
        auto answered = std::make_shared<int>(0);
        for (int i = 0; i < kGoodPeers; ++i) {
            const auto &[identity, fingerprint] = m_identities[size_t(i)];
            sayHello(this, goodPeerIp(i), identity,
                     registerBody(QStringLiteral("Good %1").arg(i), fingerprint).text(),
                     [left, answered](bool ok) {
                         *answered += ok ? 1 : 0;
                         if (--*left == 0)
                             say(QStringLiteral("PEERS %1 %2").arg(kGoodPeers).arg(*answered));
                     });
        }
    }

    std::vector<std::pair<TlsIdentity, QString>> m_identities;
    std::vector<std::unique_ptr<HttpServer>> m_servers;
    std::shared_ptr<std::vector<int>> m_infos = std::make_shared<std::vector<int>>(kGoodPeers, 0);
};

// A TLS server that reads a request head and answers it one byte a second, a well-formed
// "info"/"hello" reply that would take minutes to arrive.
class TricklingServer : public QTcpServer
{
public:
    // `closed` learns of each connection that the caller gave up, with the request line.
    TricklingServer(QByteArray reply, int *accepted, std::function<void(const QByteArray &)> closed)
        : m_reply(std::move(reply)), m_accepted(accepted), m_closed(std::move(closed))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        ++*m_accepted;
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setLocalCertificate(TestIdentity::server().certificate);
        socket->setPrivateKey(TestIdentity::server().key);
        auto *trickle = new QTimer(socket);
        auto received = std::make_shared<QByteArray>();
        auto sent = std::make_shared<qsizetype>(0);
        connect(trickle, &QTimer::timeout, socket, [this, socket, sent] {
            if (*sent < m_reply.size())
                socket->write(m_reply.mid((*sent)++, 1));
        });
        connect(socket, &QSslSocket::readyRead, socket, [socket, received, trickle] {
            *received += socket->readAll();
            if (!trickle->isActive() && received->contains("\r\n\r\n"))
                trickle->start(1000);
            if (received->size() > 64 * 1024)
                socket->abort();
        });
        connect(socket, &QSslSocket::disconnected, socket, [this, socket, received] {
            m_closed(received->left(received->indexOf("\r\n")));
            socket->deleteLater();
        });
        connect(socket, &QSslSocket::errorOccurred, socket, [socket] {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
        });
        socket->startServerEncryption();
    }

private:
    const QByteArray m_reply;
    int *m_accepted;
    const std::function<void(const QByteArray &)> m_closed;
};

// The hostile host: trickling servers on its ports, a "hello" at the start and again
// whenever a heartbeat check gave up on it (so that it is listed again), and 100
// announcements a second. "report" says "HOSTILE <datagrams sent> <connections accepted>
// <hellos answered> <heartbeat checks given up> <verifying hellos given up>".
class HostileOfInstance : public QObject
{
public:
    HostileOfInstance()
    {
        const QByteArray body =
            registerBody(QStringLiteral("Hostile"), TestIdentity::server().fingerprint).text();
        const QByteArray reply = "HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " +
                                 QByteArray::number(body.size()) + "\r\n\r\n" + body;
        for (int i = 0; i < kHostilePorts; ++i) {
            m_servers.push_back(
                std::make_unique<TricklingServer>(reply, &m_accepted, [this](const QByteArray &line) {
                    if (line.startsWith("POST /korvel/remote/hello"))
                        ++m_hellosGivenUp;
                    if (!line.startsWith("GET /korvel/remote/info"))
                        return;
                    ++m_checksGivenUp;
                    if (!m_helloAgain.isActive())
                        m_helloAgain.start(5000);
                }));
            if (!m_servers.back()->listen(QHostAddress(clientSideIp(kHostileHost)),
                                          quint16(kHostileFirstPort + i)))
                throw std::runtime_error("the hostile host cannot listen");
        }
        m_identity = TlsIdentity{TestIdentity::server().key, TestIdentity::server().certificate};
        m_hello = body;
        m_socket.bind(QHostAddress(clientSideIp(kHostileHost)), 0);
        m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
            if (iface.name() == u"eth0")
                m_socket.setMulticastInterface(iface);
        }
        connect(&m_announcing, &QTimer::timeout, this, [this] { announce(); });
        m_helloAgain.setSingleShot(true);
        connect(&m_helloAgain, &QTimer::timeout, this, [this] { hello(); });
        m_clock.start();
        m_announcing.start(10);
        hello();
    }

    void handle(const QString &command)
    {
        if (command == u"report")
            say(QStringLiteral("HOSTILE %1 %2 %3 %4 %5")
                    .arg(m_sent)
                    .arg(m_accepted)
                    .arg(m_hellosAnswered)
                    .arg(m_checksGivenUp)
                    .arg(m_hellosGivenUp));
    }

private:
    void hello()
    {
        sayHello(this, clientSideIp(kHostileHost), m_identity, m_hello,
                 [this](bool ok) { m_hellosAnswered += ok ? 1 : 0; });
    }

    // Catches up to 100 a second however late the timer fires.
    void announce()
    {
        const qint64 due = m_clock.elapsed() * kAnnouncementsPerSecond / 1000;
        while (m_sent < due) {
            m_socket.writeDatagram(nextAnnouncement(), QHostAddress(kMulticastGroup), kPeerPort);
            ++m_sent;
        }
    }

    QByteArray nextAnnouncement()
    {
        QRandomGenerator &random = *QRandomGenerator::global();
        const auto randomHex = [&random](int length) {
            QByteArray bytes(length / 2 + 1, Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(256));
            return QString::fromLatin1(bytes.toHex().left(length));
        };
        const auto hostilePort = [&random] {
            return quint16(kHostileFirstPort + random.bounded(kHostilePorts));
        };
        switch (m_sent % 10) {
        case 0:
            // Its own fingerprint, at one of its trickling ports other than the listed one.
            return announcementLine(TestIdentity::server().fingerprint,
                                    quint16(kHostileFirstPort + 1 + random.bounded(kHostilePorts - 1)));
        case 1:
            // A fingerprint nobody has, at a port where nothing listens.
            return announcementLine(randomHex(40), quint16(1024 + random.bounded(60000)));
        case 2:
            // A fingerprint far too long.
            return announcementLine(randomHex(40 + random.bounded(1400)), hostilePort());
        case 3:
            // The exit of someone else.
            return announcementLine(randomHex(40), std::nullopt);
        case 4:
            return kProtocolToken.toUtf8() + "|" + randomHex(40).toUtf8() + "|not-a-port";
        default:
            // Forged fingerprints at its trickling ports.
            return announcementLine(randomHex(40), hostilePort());
        }
    }

    std::vector<std::unique_ptr<TricklingServer>> m_servers;
    TlsIdentity m_identity;
    QByteArray m_hello;
    QUdpSocket m_socket;
    QTimer m_announcing;
    QTimer m_helloAgain;
    QElapsedTimer m_clock;
    qint64 m_sent = 0;
    int m_accepted = 0;
    int m_hellosAnswered = 0;
    int m_checksGivenUp = 0;
    int m_hellosGivenUp = 0;
};

template <typename Role> int runCommanded(std::unique_ptr<Role> role)
{
    StdinCommands commands([&role](const QString &command) { role->handle(command); });
    return QCoreApplication::exec();
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The namespace harness's hosts on `subnet`; false, said on stderr, when they cannot start.
bool startPrivateHosts(NetnsHosts &hosts, int count, const QString &subnet)
{
    if (hosts.start({"--hosts", QString::number(count), "--subnet", subnet}) == NetnsHosts::Start::ready)
        return true;
    std::fprintf(stderr, "no private hosts: %s\n", qPrintable(hosts.error()));
    return false;
}

int runClientSide(int seconds)
{
    NetnsHosts hosts(QStringLiteral(GLINTPANE_NETNS_HARNESS));
    if (!startPrivateHosts(hosts, 3, kClientSubnet))
        return 1;
    const QString self = QCoreApplication::applicationFilePath();
    NetnsProcess instance(hosts, kInstanceHost, self, {"--role", "instance"});
    if (!instance.waitFor(QStringLiteral("READY %1").arg(kPeerPort), 60000)) {
        std::fprintf(stderr, "the instance did not start\n");
        return 1;
    }
    NetnsProcess good(hosts, kGoodPeersHost, self, {"--role", "instance-peers"});
    if (!good.waitFor(QStringLiteral("SERVING"), 180000)) {
        std::fprintf(stderr, "the good peers did not start\n");
        return 1;
    }
    // The hostile host is listed first, so that it is among the first the heartbeat checks.
    const auto waitListed = [&instance](int good, int hostile) {
        QString listed;
        for (int i = 0; i < 150; ++i) {
            instance.send(QStringLiteral("listed"));
            listed = instance.takeLine(QStringLiteral("LISTED "));
            if (listed.section(u' ', 1, 1).toInt() >= good && listed.section(u' ', 2, 2).toInt() >= hostile)
                break;
            waitMs(200);
        }
        return listed;
    };
    NetnsProcess hostile(hosts, kHostileHost, self, {"--role", "instance-hostile"});
    waitListed(0, 1);
    good.send(QStringLiteral("hello"));
    const QString peers = good.takeLine(QStringLiteral("PEERS "), 60000);
    const QString listed = waitListed(kGoodPeers, 0);
    instance.send(QStringLiteral("start"));
    instance.waitFor(QStringLiteral("STARTED"));
    waitMs(seconds * 1000);
    instance.send(QStringLiteral("report"));
    const QStringList r = instance.takeLine(QStringLiteral("REPORT "), 30000).split(u' ');
    hostile.send(QStringLiteral("report"));
    const QStringList h = hostile.takeLine(QStringLiteral("HOSTILE "), 30000).split(u' ');
    good.send(QStringLiteral("report"));
    const QStringList g = good.takeLine(QStringLiteral("CHECKED "), 30000).split(u' ');
    const auto number = [](const QStringList &words, int i) { return words.value(i).toLongLong(); };

    std::printf("Client soak of %d s: a whole instance, %d good peers listed by their \"hello\" (%s of %d "
                "answered, %s listed before the soak), one hostile host (listed before the soak: %s, at "
                "the end: %lld)\n",
                seconds, kGoodPeers, qPrintable(peers.section(u' ', 2, 2)), kGoodPeers,
                qPrintable(listed.section(u' ', 1, 1)), qPrintable(listed.section(u' ', 2, 2)),
                number(r, 12));
    std::printf("  hostile host: %lld announcements sent (%d a second), %lld connections to its trickling "
                "ports, %lld of its \"hello\"s answered; listed again %lld times; the instance gave up %lld "
                "\"info\" checks and %lld verifying \"hello\"s of its trickled replies; taken off by the "
                "heartbeat %lld times\n",
                number(h, 1), kAnnouncementsPerSecond, number(h, 2), number(h, 3), number(r, 11),
                number(h, 4), number(h, 5), number(r, 10));
    std::printf(
        "  heartbeat passes: %lld, median %lld ms, longest %lld ms (aim: never longer than 10000 ms), "
        "%lld longer than 1 s\n",
        number(r, 1), number(r, 2), number(r, 3), number(r, 4));
    std::printf("  good peers: %lld of %d listed at the end, %lld taken off by the heartbeat; %lld of them "
                "checked, %lld to %lld checks each\n",
                number(r, 8), kGoodPeers, number(r, 9), number(g, 1), number(g, 2), number(g, 3));
    std::printf("  instance memory: %.1f MiB at start, %.1f MiB peak, %.1f MiB at end (growth %.1f MiB; aim: "
                "under 10 MiB)\n",
                number(r, 5) / 1024.0, number(r, 6) / 1024.0, number(r, 7) / 1024.0,
                (number(r, 7) - number(r, 5)) / 1024.0);
    return hosts.stop() ? 0 : 1;
}

// --- the calling side ----------------------------------------------------------------

const QString kCallsSubnet = QStringLiteral("10.97.0");
constexpr quint16 kCallsHostilePort = 41290;

QString callsSideIp(int host)
{
    return kCallsSubnet + u'.' + QString::number(host);
}

// The instance that calls the hostile host. Commands: "start" (two loops begin calling;
// "STARTED"), "report" ("CALLS <made> <ended> <longest ms> <RSS KiB at start> <peak> <at
// end>"; the loops stop).
class CallingInstance : public QObject
{
public:
    CallingInstance()
    {
        m_persistence = peerPersistence(m_dir.path(), TestIdentity::server(), kPeerPort);
        m_persistence->setMulticastScan(false);
        m_persistence->setMdnsScan(false);
        m_container = std::make_unique<Container>(
            instanceOverrides(m_persistence, [](Container &) { return ServerHooks(); }));
        step(serveAndSayReady(m_container.get()), {});
        connect(&m_memory, &QTimer::timeout, this,
                [this] { m_peakKiB = std::max(m_peakKiB, residentKiB()); });
    }

    void handle(const QString &command)
    {
        if (command == u"start") {
            m_startKiB = m_peakKiB = residentKiB();
            m_memory.start(200);
            m_calling = true;
            step(pairAgain(this), {});
            step(sendAgain(this), {});
            say(QStringLiteral("STARTED"));
        } else if (command == u"report") {
            m_calling = false;
            const qint64 endKiB = residentKiB();
            m_peakKiB = std::max(m_peakKiB, endKiB);
            say(QStringLiteral("CALLS %1 %2 %3 %4 %5 %6")
                    .arg(m_made)
                    .arg(m_ended)
                    .arg(m_longestMs)
                    .arg(m_startKiB)
                    .arg(m_peakKiB)
                    .arg(endKiB));
        }
    }

private:
    static Device hostile()
    {
        return Device{.ip = callsSideIp(2),
                      .port = kCallsHostilePort,
                      .fingerprint = TestIdentity::client().fingerprint,
                      .alias = QStringLiteral("Hostile"),
                      .deviceType = DeviceType::linux};
    }

    // One call after the other while calling, each timed.
    static QCoro::Task<void> timed(QPointer<CallingInstance> self, std::function<QCoro::Task<void>(int)> call)
    {
        for (int n = 0; self && self->m_calling; ++n) {
            ++self->m_made;
            QElapsedTimer clock;
            clock.start();
            QCoro::Task<void> one = call(n);
            co_await std::move(one);
            if (!self)
                co_return;
            ++self->m_ended;
            self->m_longestMs = std::max(self->m_longestMs, clock.elapsed());
        }
    }

    static QCoro::Task<void> pairAgain(CallingInstance *self)
    {
        Container *container = self->m_container.get();
        QCoro::Task<void> loop =
            timed(self, [container](int) { return pairWithDevice(*container, hostile(), false); });
        co_await std::move(loop);
    }

    static QCoro::Task<void> sendAgain(CallingInstance *self)
    {
        const std::shared_ptr<UploadSender> sender = self->m_container->read(uploadSenderProvider);
        QCoro::Task<void> loop = timed(self, [sender](int n) {
            const QList<CrossFile> files{{.name = QStringLiteral("note.txt"),
                                          .fileType = FileType::text,
                                          .size = 2,
                                          .bytes = QByteArray("hi")}};
            return sender->sendFiles(files, QStringLiteral("hostile-pairing"),
                                     QStringLiteral("soak-%1").arg(n), hostile());
        });
        co_await std::move(loop);
    }

    QTemporaryDir m_dir;
    std::shared_ptr<PersistenceService> m_persistence;
    std::unique_ptr<Container> m_container;
    QTimer m_memory;
    bool m_calling = false;
    int m_made = 0;
    int m_ended = 0;
    qint64 m_longestMs = 0;
    qint64 m_startKiB = 0;
    qint64 m_peakKiB = 0;
};

int runCallingHostile()
{
    HostileCallTarget target(QStringLiteral("pair"), HostileCallTarget::Mode::rotate);
    if (!target.listen(QHostAddress(callsSideIp(2)), kCallsHostilePort)) {
        std::fprintf(stderr, "the hostile host cannot listen\n");
        return 1;
    }
    say(QStringLiteral("READY %1").arg(kCallsHostilePort));
    StdinCommands commands([](const QString &) {});
    return QCoreApplication::exec();
}

int runCallsSide(int seconds)
{
    NetnsHosts hosts(QStringLiteral(GLINTPANE_NETNS_HARNESS));
    if (!startPrivateHosts(hosts, 2, kCallsSubnet))
        return 1;
    const QString self = QCoreApplication::applicationFilePath();
    NetnsProcess hostileHost(hosts, 2, self, {"--role", "calls-hostile"});
    NetnsProcess instance(hosts, 1, self, {"--role", "calls-instance"});
    if (!hostileHost.waitFor(QStringLiteral("READY %1").arg(kCallsHostilePort), 60000) ||
        !instance.waitFor(QStringLiteral("READY %1").arg(kPeerPort), 60000)) {
        std::fprintf(stderr, "the hosts did not start\n");
        return 1;
    }
    instance.send(QStringLiteral("start"));
    instance.waitFor(QStringLiteral("STARTED"));
    waitMs(seconds * 1000);
    instance.send(QStringLiteral("report"));
    const QStringList r = instance.takeLine(QStringLiteral("CALLS "), 30000).split(u' ');
    const auto number = [&r](int i) { return r.value(i).toLongLong(); };
    std::printf("Calling soak of %d s: a whole instance pairs with a hostile host and sends it a file, one "
                "call after the other in two loops; each connection gets an endless head, a trickled body, "
                "a handshake never begun or one half done\n",
                seconds);
    std::printf("  calls: %lld made, %lld ended, the longest %lld ms (aim: each ends within its 10 s bounds "
                "plus the reachability check after a failed pairing)\n",
                number(1), number(2), number(3));
    std::printf("  instance memory: %.1f MiB at start, %.1f MiB peak, %.1f MiB at end (growth %.1f MiB; aim: "
                "under 10 MiB)\n",
                number(4) / 1024.0, number(5) / 1024.0, number(6) / 1024.0, (number(5) - number(4)) / 1024.0);
    return hosts.stop() ? 0 : 1;
}

// The server side: the server in this process, the peers in child processes. The hostile
// role is "hostile" (idle and slow heads), "calm" (none) or "body-flood".
int runServerSide(int seconds, const QString &hostileRole)
{
    ServerTestFixture fixture;
    fixture.options.listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    fixture.create({savedLaptop("laptop", TestIdentity::client().fingerprint, "paired")});
    const quint16 serverPort = fixture.start();
    if (!serverPort) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const qint64 memoryAtStart = residentKiB();

    const auto child = [&](const QString &childRole) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {"--role", childRole, "--port", QString::number(serverPort), "--seconds",
                        QString::number(seconds)});
        return process;
    };
    const std::unique_ptr<QProcess> hostile = child(hostileRole);
    const std::unique_ptr<QProcess> good = child(QStringLiteral("good"));
    QTimer::singleShot((seconds + 2) * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const qint64 memoryAtEnd = residentKiB();

    const QStringList goodResult = childLine(*good, "GOOD").split(u' ');
    const QStringList hostileResult = childLine(*hostile, "HOSTILE").split(u' ');
    if (hostileRole == u"body-flood")
        std::printf(
            "Soak of %d s under a body flood: %d good peers (info, hello, notify about once a second "
            "each), %d hostile addresses holding %d connections each, every one the body of a \"hello\" "
            "that never ends\n",
            seconds, kGoodPeers, kFloodAddresses, kFloodPerAddress);
    else
        std::printf("Soak of %d s: %d good peers (info, hello, notify about once a second each), one hostile "
                    "address holding up to %d connections\n",
                    seconds, kGoodPeers, kHostileConnections);
    std::printf("  good peers: %s answered, %s failed; latency p50 %s ms, p99 %s ms, max %s ms\n",
                qPrintable(goodResult.value(1)), qPrintable(goodResult.value(2)),
                qPrintable(goodResult.value(3)), qPrintable(goodResult.value(4)),
                qPrintable(goodResult.value(5)));
    std::printf("  hostile host: %s connections opened\n", qPrintable(hostileResult.value(1)));
    // The flood's 128 connections buffer nothing of their bodies: what they cost is
    // their TLS state and socket buffers, a few hundred KiB at most each.
    std::printf("  server memory: %.1f MiB at start, %.1f MiB at end (growth %.1f MiB%s)\n",
                memoryAtStart / 1024.0, memoryAtEnd / 1024.0, (memoryAtEnd - memoryAtStart) / 1024.0,
                hostileRole == u"body-flood" ? "; aim: under 32 MiB" : "");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    raiseDescriptorLimit();
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("length of each soak"), QStringLiteral("s"),
                      QStringLiteral("120")});
    parser.addOption({QStringLiteral("side"), QStringLiteral("server, client, calls or both"),
                      QStringLiteral("side"), QStringLiteral("both")});
    parser.addOption(
        {QStringLiteral("role"), QStringLiteral("a child process's part"), QStringLiteral("role")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("the server's port"), QStringLiteral("port")});
    parser.addOption({QStringLiteral("calm"), QStringLiteral("no hostile host: the good peers' baseline")});
    parser.addOption({QStringLiteral("server-case"), QStringLiteral("heads, bodies or both"),
                      QStringLiteral("case"), QStringLiteral("both")});
    parser.process(app);
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const QString role = parser.value(QStringLiteral("role"));
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
    if (role == u"good")
        return runGoodPeers(port, seconds);
    if (role == u"hostile")
        return runHostile(port, seconds);
    if (role == u"calm")
        return 0;
    if (role == u"body-flood")
        return runBodyFlood(port, seconds);
    if (role == u"instance")
        return runCommanded(std::make_unique<SoakedInstance>());
    if (role == u"calls-instance")
        return runCommanded(std::make_unique<CallingInstance>());
    if (role == u"calls-hostile")
        return runCallingHostile();
    if (role == u"instance-hostile")
        return runCommanded(std::make_unique<HostileOfInstance>());
    if (role == u"instance-peers") {
        auto peers = std::make_unique<GoodPeersOfInstance>();
        step(peers->start(), {});
        return runCommanded(std::move(peers));
    }

    const QString side = parser.value(QStringLiteral("side"));
    if (side == u"calls")
        return runCallsSide(seconds);
    int status = 0;
    if (side != u"server")
        status = runClientSide(seconds);
    if (side == u"client" || status != 0)
        return status;
    if (!addAddresses())
        return 1;
    const QString serverCase = parser.value(QStringLiteral("server-case"));
    if (serverCase != u"bodies")
        status = runServerSide(seconds, parser.isSet(QStringLiteral("calm")) ? QStringLiteral("calm")
                                                                             : QStringLiteral("hostile"));
    if (serverCase != u"heads" && status == 0)
        status = runServerSide(seconds, QStringLiteral("body-flood"));
    return status;
}
