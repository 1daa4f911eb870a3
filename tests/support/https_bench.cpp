#include "support/https_bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>

namespace {

bool connectEncrypted(QSslSocket &socket, quint16 port)
{
    QSslConfiguration tls = socket.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    return socket.waitForEncrypted(5000);
}

// Reads one reply; both kinds of server end theirs with the body (openssl's has no length).
bool readReply(QSslSocket &socket, const QByteArray &body)
{
    QByteArray received;
    while (!received.endsWith(body)) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(5000))
            return false;
        received += socket.readAll();
    }
    return received.startsWith("HTTP/1.1 200 ") || received.startsWith("HTTP/1.0 200 ");
}

double failed(const char *what, const QSslSocket &socket)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(socket.errorString()));
    return 0;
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
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

double keptAliveRate(quint16 port, const QByteArray &request, const QByteArray &body, double seconds)
{
    QSslSocket socket;
    if (!connectEncrypted(socket, port))
        return failed("connection failed", socket);
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    while (timer.elapsed() < seconds * 1000) {
        socket.write(request);
        if (!readReply(socket, body))
            return failed("no reply", socket);
        ++count;
    }
    return count / (timer.elapsed() / 1000.0);
}

double newConnectionRate(quint16 port, const QByteArray &request, const QByteArray &body, double seconds)
{
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    while (timer.elapsed() < seconds * 1000) {
        QSslSocket socket;
        if (!connectEncrypted(socket, port))
            return failed("connection failed", socket);
        socket.write(request);
        if (!readReply(socket, body))
            return failed("no reply", socket);
        socket.disconnectFromHost();
        ++count;
    }
    return count / (timer.elapsed() / 1000.0);
}

double measureOnWorker(const std::function<double()> &client)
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

OpensslStaticServer::OpensslStaticServer(const QString &path, const QByteArray &body)
{
    const QString file = m_root.filePath(path.mid(1));
    QDir().mkpath(QFileInfo(file).path());
    QFile page(file);
    if (!page.open(QIODevice::WriteOnly) || page.write(body) != body.size())
        return;
    page.close();
    const quint16 port = freePort();
    m_process.setWorkingDirectory(m_root.path());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("openssl"),
                    {"s_server", "-quiet", "-WWW", "-accept", QStringLiteral("127.0.0.1:%1").arg(port),
                     "-cert", QStringLiteral(GLINTPANE_TEST_FIXTURES_DIR "/test-server.crt"), "-key",
                     QStringLiteral(GLINTPANE_TEST_FIXTURES_DIR "/test-server.key")});
    if (m_process.waitForStarted() && waitUntilListening(port))
        m_port = port;
}

OpensslStaticServer::~OpensslStaticServer()
{
    m_process.kill();
    m_process.waitForFinished();
}
