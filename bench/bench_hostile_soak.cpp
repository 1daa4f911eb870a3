// A soak of the peer server under a hostile host: 50 well-behaved peers, each from an
// address of its own, send "info", "hello" and "notify" in turn, about one request a
// second each, while one hostile address holds as many connections as it can (idle TCP
// connections that never start their handshake, and TLS connections that send their
// request head one byte a second), opening new ones as the server closes them. Reports
// the good peers' median and 99th-percentile latency, their failed requests, and the
// server's memory at the start and at the end.
//
// Run by hand inside a network namespace of its own (it adds a veth pair with the
// peers' addresses there, and refuses to run where any interface but loopback exists):
//   tests/run-in-netns.sh build/bench/bench_hostile_soak [--seconds 120]
//
// The server runs in this process; the good peers and the hostile host each run in a
// child process (this program again, with --role), so that their work does not show as
// the server's latency.

#include "support/saved_laptop.h"
#include "support/server_test_fixture.h"
#include "support/test_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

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

QString childLine(QProcess &child, const char *prefix)
{
    child.waitForFinished(-1);
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line);
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    raiseDescriptorLimit();
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("length of the soak"), QStringLiteral("s"),
                      QStringLiteral("120")});
    parser.addOption({QStringLiteral("role"), QStringLiteral("good or hostile (child processes)"),
                      QStringLiteral("role")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("the server's port"), QStringLiteral("port")});
    parser.addOption({QStringLiteral("calm"), QStringLiteral("no hostile host: the good peers' baseline")});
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

    if (!addAddresses())
        return 1;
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
    const bool calm = parser.isSet(QStringLiteral("calm"));
    const std::unique_ptr<QProcess> hostile =
        child(calm ? QStringLiteral("calm") : QStringLiteral("hostile"));
    const std::unique_ptr<QProcess> good = child(QStringLiteral("good"));
    QTimer::singleShot((seconds + 2) * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 memoryAtEnd = residentKiB();

    const QStringList goodResult = childLine(*good, "GOOD").split(u' ');
    const QStringList hostileResult = childLine(*hostile, "HOSTILE").split(u' ');
    std::printf("Soak of %d s: %d good peers (info, hello, notify about once a second each), one hostile "
                "address holding up to %d connections\n",
                seconds, kGoodPeers, kHostileConnections);
    std::printf("  good peers: %s answered, %s failed; latency p50 %s ms, p99 %s ms, max %s ms\n",
                qPrintable(goodResult.value(1)), qPrintable(goodResult.value(2)),
                qPrintable(goodResult.value(3)), qPrintable(goodResult.value(4)),
                qPrintable(goodResult.value(5)));
    std::printf("  hostile host: %s connections opened\n", qPrintable(hostileResult.value(1)));
    std::printf("  server memory: %.1f MiB at start, %.1f MiB at end (growth %.1f MiB)\n",
                memoryAtStart / 1024.0, memoryAtEnd / 1024.0, (memoryAtEnd - memoryAtStart) / 1024.0);
    return 0;
}
