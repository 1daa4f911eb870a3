// Requests per second of a small GET route of our HTTPS server on loopback, kept alive and
// with a new TLS connection per request, against `openssl s_server -WWW` serving the same
// bytes in the same run. Run by hand: build/bench/bench_http_server [seconds per mode]
#include "net/http/http_server.h"
#include "net/routes/json_reply.h"
#include "support/test_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

const QByteArray kInfo = R"({"alias":"Bench","deviceModel":"Linux","deviceType":"linux",)"
                         R"("fingerprint":"0123456789abcdef0123456789abcdef01234567","port":41283,)"
                         R"("version":"G10","monitorCount":1})";

bool connectEncrypted(QSslSocket &socket, quint16 port)
{
    QSslConfiguration tls = socket.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    return socket.waitForEncrypted(5000);
}

// Reads one reply; both servers end theirs with the same body (openssl's has no length).
bool readReply(QSslSocket &socket)
{
    QByteArray received;
    while (!received.endsWith(kInfo)) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(5000)) {
            return false;
        }
        received += socket.readAll();
    }
    return received.startsWith("HTTP/1.1 200 ") || received.startsWith("HTTP/1.0 200 ");
}

double failed(const char *what, const QSslSocket &socket)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(socket.errorString()));
    return 0;
}

double keptAlive(quint16 port, const QByteArray &request, double seconds)
{
    QSslSocket socket;
    if (!connectEncrypted(socket, port)) {
        return failed("connection failed", socket);
    }
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    while (timer.elapsed() < seconds * 1000) {
        socket.write(request);
        if (!readReply(socket)) {
            return failed("no reply", socket);
        }
        ++count;
    }
    return count / (timer.elapsed() / 1000.0);
}

double newConnectionEach(quint16 port, const QByteArray &request, double seconds)
{
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    while (timer.elapsed() < seconds * 1000) {
        QSslSocket socket;
        if (!connectEncrypted(socket, port)) {
            return failed("connection failed", socket);
        }
        socket.write(request);
        if (!readReply(socket)) {
            return failed("no reply", socket);
        }
        socket.disconnectFromHost();
        ++count;
    }
    return count / (timer.elapsed() / 1000.0);
}

// Runs a blocking client on its own thread while this thread's event loop serves.
double measure(const std::function<double()> &client)
{
    double result = 0;
    QThread *thread = QThread::create([&] { result = client(); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    delete thread;
    return result;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitUntilListening(quint16 port)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100)) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 2.0;
    const TestIdentity &identity = TestIdentity::server();

    HttpRouter router;
    router.add("GET", QStringLiteral("/korvel/remote/info"), [](HttpRequest &) -> QCoro::Task<HttpResponse> {
        co_return HttpResponse{200, {{"content-type", "application/json"}}, kInfo};
    });
    HttpServer server(identity.certificate, identity.key, std::move(router));
    const quint16 ours = server.start(QHostAddress::LocalHost, 0);

    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("korvel/remote"));
    QFile page(root.filePath(QStringLiteral("korvel/remote/info")));
    page.open(QIODevice::WriteOnly);
    page.write(kInfo);
    page.close();
    const quint16 theirs = freePort();
    QProcess openssl;
    openssl.setWorkingDirectory(root.path());
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start(QStringLiteral("openssl"),
                  {"s_server", "-quiet", "-WWW", "-accept", QStringLiteral("127.0.0.1:%1").arg(theirs),
                   "-cert", QStringLiteral(GLINTPANE_TEST_FIXTURES_DIR "/test-server.crt"), "-key",
                   QStringLiteral(GLINTPANE_TEST_FIXTURES_DIR "/test-server.key")});
    if (!openssl.waitForStarted() || !waitUntilListening(theirs)) {
        std::fprintf(stderr, "openssl s_server did not start\n");
        return 1;
    }

    const QByteArray get = "GET /korvel/remote/info HTTP/1.1\r\nhost: 127.0.0.1\r\n\r\n";
    const QByteArray getOnce = "GET /korvel/remote/info HTTP/1.0\r\n\r\n";
    const double oursKept = measure([&] { return keptAlive(ours, get, seconds); });
    const double oursNew = measure([&] { return newConnectionEach(ours, get, seconds); });
    const double theirsNew = measure([&] { return newConnectionEach(theirs, getOnce, seconds); });
    openssl.kill();
    openssl.waitForFinished();

    std::printf("requests/s, %.1f s per mode, loopback, one client at a time\n", seconds);
    std::printf("  HttpServer, kept alive          %10.0f\n", oursKept);
    std::printf("  HttpServer, new TLS connection  %10.0f\n", oursNew);
    std::printf("  openssl s_server -WWW, new TLS  %10.0f  (it closes after every reply)\n", theirsNew);
    if (theirsNew > 0) {
        std::printf("  ratio new-connection ours/openssl: %.2f; kept-alive ours/openssl new: %.2f\n",
                    oursNew / theirsNew, oursKept / theirsNew);
    }
    return oursKept > 0 && oursNew > 0 && theirsNew > 0 ? 0 : 1;
}
