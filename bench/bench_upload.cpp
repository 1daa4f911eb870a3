// Throughput of one large file sent through the upload protocol (the real sender,
// "pre-upload" and "upload" routes, streaming to the Gallery folder and moving into
// place) against `curl -T` of the same file and a plain Qt TLS copy, both into a
// minimal HTTPS sink that writes the body to a file, all on loopback, and how much the
// receiver's peak memory grows meanwhile. The receiver is this process; each sender
// runs as a child process so that its memory is not counted.
// Run by hand inside a network namespace:
//   tests/run-in-netns.sh build/bench/bench_upload [MiB, default 1024]
#include "capture/transfer/upload_hooks.h"
#include "capture/transfer/upload_receiver.h"
#include "capture/transfer/upload_sender_provider.h"
#include "core/records/stored_security_context.h"
#include "core/transfers/send_provider.h"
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

#include <cstdio>

namespace {

constexpr qint64 MiB = 1024 * 1024;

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
int sendByProtocol(quint16 port, const QString &path)
{
    ServerTestFixture sender;
    sender.identity = &TestIdentity::client();
    sender.create();
    const Device target{.ip = QStringLiteral("127.0.0.1"),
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
int sendPlain(quint16 port, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QSslSocket socket;
    QSslConfiguration config = tlsOf(TestIdentity::client());
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(config);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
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
double runChild(const QStringList &arguments,
                const QString &program = QCoreApplication::applicationFilePath())
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    if (!waitUntil([&] { return child.state() == QProcess::NotRunning; }, 600000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// A minimal HTTPS sink: takes one request per connection, writes its body to a file
// and answers 200 once the announced length has arrived.
class HttpsSink : public QObject
{
public:
    explicit HttpsSink(const QString &path) : m_file(path)
    {
        m_server.setSslConfiguration(tlsOf(TestIdentity::server()));
        m_server.listen(QHostAddress::LocalHost, 0);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == "--send-upload")
        return sendByProtocol(quint16(args.at(2).toUInt()), args.at(3));
    if (args.size() == 4 && args.at(1) == "--send-plain")
        return sendPlain(quint16(args.at(2).toUInt()), args.at(3));

    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024) * MiB;
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("source.bin"));
    writeBigFile(source, size);

    ServerTestFixture receiver;
    receiver.extendHooks = [](ServerHooks &hooks, Container &container) {
        addUploadHooks(hooks, std::make_shared<UploadReceiver>(container));
    };
    FavoriteDevice sender{.id = QStringLiteral("r-id"),
                          .fingerprint = TestIdentity::client().fingerprint,
                          .ip = QStringLiteral("127.0.0.1"),
                          .alias = QStringLiteral("Sender"),
                          .pairId = QStringLiteral("s-id")};
    receiver.create({sender});
    const quint16 port = receiver.start();
    if (!port) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }

    QCoreApplication::processEvents();
    const qint64 before = statusBytes("VmRSS:");
    resetPeakMemory();
    const double protocolSeconds = runChild({"--send-upload", QString::number(port), source});
    const qint64 peak = statusBytes("VmHWM:");
    const QString stored = QDir(receiver.galleryDirectory()).filePath(QStringLiteral("big.bin"));
    const bool intact = QFileInfo(stored).size() == size;
    QFile::remove(stored);

    HttpsSink sink(work.filePath(QStringLiteral("sink.bin")));
    const double plainSeconds = runChild({"--send-plain", QString::number(sink.port()), source});
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const double curlSeconds =
        curl.isEmpty()
            ? -1
            : runChild({"-sS", "-k", "--http1.1", "-H", "Expect:", "-T", source, "-o", "/dev/null", "-w",
                        "%{time_total}", QStringLiteral("https://127.0.0.1:%1/sink").arg(sink.port())},
                       curl);

    const double mb = double(size) / 1e6;
    std::printf("%lld MiB on loopback, one file\n", size / MiB);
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
    std::printf("  receiver memory: %.1f MiB before, peak %.1f MiB during, growth %.1f MiB (limit 32)\n",
                before / double(MiB), peak / double(MiB), (peak - before) / double(MiB));
    return protocolSeconds > 0 && plainSeconds > 0 && intact && peak - before < 32 * MiB ? 0 : 1;
}
