// Throughput of one large file sent through the upload protocol (the real sender,
// "pre-upload" and "upload" routes, streaming to the Gallery folder and moving into
// place) against `curl -T` of the same file and a plain Qt TLS copy, both into a
// minimal HTTPS sink that writes the body to a file, and how much the receiver's peak
// memory grows meanwhile. The three run in turns, each `rounds` times; medians are
// reported. The receiver is this process; each sender runs as a child process so that
// its memory is not counted. On loopback by default; with --two-hosts the receiver and
// the senders run in two private hosts of tests/e2e/netns-harness.sh.
// Run by hand inside a network namespace (root for --two-hosts):
//   tests/run-in-netns.sh build/bench/bench_upload [--two-hosts] [MiB, default 1024] [rounds, default 3]
#include "capture/routes/upload_hooks.h"
#include "capture/transfer/upload_receiver.h"
#include "capture/transfer/upload_sender.h"
#include "core/records/stored_security_context.h"
#include "core/startup/large_allocation_policy.h"
#include "core/transfers/send_notifier.h"
#include "net/security/tls_identity.h"
#include "support/await_task.h"
#include "support/server_test_fixture.h"
#include "support/test_identity.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/netns_hosts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Glintpane;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Where the receiver listens and the senders run: one host, or two of the harness.
struct Placement
{
    QString receiverIp = QStringLiteral("127.0.0.1");
    QString senderIp = QStringLiteral("127.0.0.1");
    QStringList childPrefix; // runs a child in the senders' host; empty: here
};

const QString kSubnet = QStringLiteral("10.83.0");

QSslConfiguration tlsOf(const TestIdentity &identity)
{
    const TlsIdentity tls = TlsIdentity::fromStored(identity.storedContext());
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(tls.certificate);
    config.setPrivateKey(tls.privateKey);
    config.setPeerVerifyMode(QSslSocket::QueryPeer);
    return config;
}

// Peak and current resident memory of this process, in bytes.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Forgets the peak so far: from now on the peak counts from the current size.
void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void writeBigFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(MiB, '\0');
    for (qint64 written = 0; written < bytes; written += block.size()) {
        for (qsizetype i = 0; i < block.size(); i += 4096)
            block[i] = char(written / MiB + i);
        file.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
    }
}

// Child: sends the file through the upload protocol and prints the seconds it took.
int sendByProtocol(const QString &ip, quint16 port, const QString &path)
{
    ServerTestFixture sender;
    sender.identity = &TestIdentity::client();
    sender.create();
    const Device target{.ip = ip,
                        .port = port,
                        .fingerprint = TestIdentity::server().fingerprint,
                        .alias = QStringLiteral("Bench"),
                        .deviceType = DeviceType::linux};
    const CrossFile file{.name = QStringLiteral("big.bin"), .size = QFileInfo(path).size(), .path = path};
    QElapsedTimer clock;
    clock.start();
    awaitTask(sender.container().read(uploadSenderProvider)->sendFiles({file}, "r-id", "bench", target));
    const bool ok = !sender.container().read(sendProvider).contains(QStringLiteral("bench"));
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e9);
    return ok ? 0 : 1;
}

// Child: the same bytes over one plain TLS connection, after a request head; the sink
// answers when it has written them all.
int sendPlain(const QString &ip, quint16 port, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QSslSocket socket;
    QSslConfiguration config = tlsOf(TestIdentity::client());
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(config);
    socket.connectToHostEncrypted(ip, port);
    if (!socket.waitForEncrypted(10000))
        return 1;
    QElapsedTimer clock;
    clock.start();
    socket.write("PUT /sink HTTP/1.1\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\n\r\n");
    while (!file.atEnd()) {
        socket.write(file.read(MiB));
        while (socket.bytesToWrite() > 4 * MiB)
            socket.waitForBytesWritten(10000);
    }
    while (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(10000);
    if (!socket.waitForReadyRead(60000))
        return 1;
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e9);
    return 0;
}

// Runs a child sender while this process serves; the seconds it prints, or -1.
double runChild(const Placement &placement, const QStringList &arguments,
                const QString &program = QCoreApplication::applicationFilePath())
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (placement.childPrefix.isEmpty())
        child.start(program, arguments);
    else
        child.start(placement.childPrefix.first(),
                    placement.childPrefix.mid(1) + QStringList{program} + arguments);
    if (!waitUntil([&] { return child.state() == QProcess::NotRunning; }, 600000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// A minimal HTTPS sink: takes one request per connection, writes its body to a file
// and answers 200 once the announced length has arrived.
class HttpsSink : public QObject
{
public:
    HttpsSink(const QString &path, const QString &ip) : m_file(path)
    {
        m_server.setSslConfiguration(tlsOf(TestIdentity::server()));
        m_server.listen(QHostAddress(ip), 0);
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            auto *socket = static_cast<QSslSocket *>(m_server.nextPendingConnection());
            m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            m_head.clear();
            m_expected = -1;
            m_received = 0;
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { take(socket); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void take(QSslSocket *socket)
    {
        QByteArray bytes = socket->readAll();
        if (m_expected < 0) {
            m_head += bytes;
            const qsizetype end = m_head.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            for (const QByteArray &line : m_head.left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    m_expected = line.mid(15).trimmed().toLongLong();
            }
            bytes = m_head.mid(end + 4);
        }
        m_file.write(bytes);
        m_received += bytes.size();
        if (m_received >= m_expected) {
            m_file.close();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

    QSslServer m_server;
    QFile m_file;
    QByteArray m_head;
    qint64 m_expected = -1;
    qint64 m_received = 0;
};

double median(std::vector<double> values)
{
    if (values.empty() || std::any_of(values.begin(), values.end(), [](double v) { return v <= 0; }))
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Serves as the receiver and runs the senders in turns; the exit status tells whether
// every protocol upload arrived whole within the memory limit.
int receive(const Placement &placement, qint64 size, int rounds)
{
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("source.bin"));
    writeBigFile(source, size);

    ServerTestFixture receiver;
    // In a host of its own the server listens on all of the host's addresses: its
    // readiness check calls 127.0.0.1, the senders call the host's address.
    if (!placement.childPrefix.isEmpty())
        receiver.options.listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    receiver.extendHooks = [](ServerHooks &hooks, Container &container) {
        addUploadHooks(hooks, std::make_shared<UploadReceiver>(container));
    };
    FavoriteDevice sender{.id = QStringLiteral("r-id"),
                          .fingerprint = TestIdentity::client().fingerprint,
                          .ip = placement.senderIp,
                          .alias = QStringLiteral("Sender"),
                          .pairId = QStringLiteral("s-id")};
    receiver.create({sender});
    const quint16 port = receiver.start();
    if (!port) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    HttpsSink sink(work.filePath(QStringLiteral("sink.bin")), placement.receiverIp);
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    // Each round's file gets a name of its own ("big (1).bin"...): the Gallery remembers
    // the earlier ones.
    const QDir gallery(receiver.galleryDirectory());

    std::vector<double> protocol, plain, curlTimes;
    qint64 growth = 0;
    bool intact = true;
    for (int round = 0; round < rounds; ++round) {
        QCoreApplication::processEvents();
        const qint64 before = statusBytes("VmRSS:");
        resetPeakMemory();
        protocol.push_back(
            runChild(placement, {"--send-upload", placement.receiverIp, QString::number(port), source}));
        growth = std::max(growth, statusBytes("VmHWM:") - before);
        const QFileInfoList stored = gallery.entryInfoList(QDir::Files);
        intact = intact && stored.size() == 1 && stored.first().size() == size;
        for (const QFileInfo &file : stored)
            QFile::remove(file.filePath());

        plain.push_back(runChild(
            placement, {"--send-plain", placement.receiverIp, QString::number(sink.port()), source}));
        if (!curl.isEmpty())
            curlTimes.push_back(
                runChild(placement,
                         {"-sS", "-k", "--http1.1", "-H", "Expect:", "-T", source, "-o", "/dev/null", "-w",
                          "%{time_total}",
                          QStringLiteral("https://%1:%2/sink").arg(placement.receiverIp).arg(sink.port())},
                         curl));
    }
    const double protocolSeconds = median(protocol);
    const double plainSeconds = median(plain);
    const double curlSeconds = median(curlTimes);

    const double mb = double(size) / 1e6;
    std::printf("%lld MiB, one file, %s, median of %d rounds\n", size / MiB,
                placement.childPrefix.isEmpty() ? "on loopback" : "between two namespace hosts", rounds);
    if (protocolSeconds > 0)
        std::printf("  upload protocol  %8.1f MB/s  (%.2f s, file %s)\n", mb / protocolSeconds,
                    protocolSeconds, intact ? "complete" : "INCOMPLETE");
    if (curlSeconds > 0)
        std::printf("  curl -T to sink  %8.1f MB/s  (%.2f s)\n", mb / curlSeconds, curlSeconds);
    if (plainSeconds > 0)
        std::printf("  Qt TLS to sink   %8.1f MB/s  (%.2f s)\n", mb / plainSeconds, plainSeconds);
    if (protocolSeconds > 0 && curlSeconds > 0)
        std::printf("  ratio protocol/curl: %.2f (aim 0.7)\n", curlSeconds / protocolSeconds);
    if (protocolSeconds > 0 && plainSeconds > 0)
        std::printf("  ratio protocol/Qt TLS: %.2f\n", plainSeconds / protocolSeconds);
    std::printf("  receiver memory growth, largest of the rounds: %.1f MiB (limit 32)\n",
                growth / double(MiB));
    return protocolSeconds > 0 && plainSeconds > 0 && intact && growth < 32 * MiB ? 0 : 1;
}

// Sets two hosts up and runs the receiver in the first; the senders go to the second.
int receiveInTwoHosts(qint64 mib, int rounds)
{
    NetnsHosts hosts(QStringLiteral(GLINTPANE_NETNS_HARNESS));
    if (hosts.start({"--hosts", "2", "--subnet", kSubnet}) != NetnsHosts::Start::ready) {
        std::fprintf(stderr, "no namespace hosts: %s\n", qPrintable(hosts.error()));
        return 1;
    }
    // The receiver enters only the first host's network: it stays in this PID namespace
    // and sees this /proc, which the harness needs to start the senders in the second.
    QFile holder(hosts.dir() + QStringLiteral("/h1/pid"));
    if (!holder.open(QIODevice::ReadOnly))
        return 1;
    QProcess receiver;
    receiver.setProcessChannelMode(QProcess::ForwardedChannels);
    receiver.start(QStringLiteral("nsenter"),
                   {"-t", QString::fromLatin1(holder.readAll().trimmed()), "-n", "--",
                    QCoreApplication::applicationFilePath(), "--receive-in-host", hosts.dir(),
                    QString::number(mib), QString::number(rounds)});
    receiver.waitForFinished(-1);
    return receiver.exitStatus() == QProcess::NormalExit ? receiver.exitCode() : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The memory policy of the application, whose upload path this measures.
    returnLargeAllocationsToSystem();
    QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == "--send-upload")
        return sendByProtocol(args.at(2), quint16(args.at(3).toUInt()), args.at(4));
    if (args.size() == 5 && args.at(1) == "--send-plain")
        return sendPlain(args.at(2), quint16(args.at(3).toUInt()), args.at(4));
    if (args.size() == 5 && args.at(1) == "--receive-in-host") {
        Placement placement{
            kSubnet + QStringLiteral(".1"),
            kSubnet + QStringLiteral(".2"),
            {QStringLiteral(GLINTPANE_NETNS_HARNESS), "exec", "--dir", args.at(2), "2", "--"}};
        return receive(placement, args.at(3).toLongLong() * MiB, args.at(4).toInt());
    }
    const bool twoHosts = args.size() > 1 && args.at(1) == "--two-hosts";
    if (twoHosts)
        args.removeAt(1);
    const qint64 mib = args.size() > 1 ? args.at(1).toLongLong() : 1024;
    const int rounds = std::max(1, args.size() > 2 ? args.at(2).toInt() : 3);
    return twoHosts ? receiveInTwoHosts(mib, rounds) : receive(Placement{}, mib * MiB, rounds);
}
