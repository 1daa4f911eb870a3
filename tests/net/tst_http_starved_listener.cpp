#include "net/http/http_server.h"
#include "support/raw_tls_client.h"
#include "support/test_http_server.h"
#include "support/wait_until.h"

#include <QDir>
#include <QTest>

#include <atomic>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Glintpane;

// Every accept4 of this process, the server's and Qt's alike, passes here and is counted.
namespace {
std::atomic<int> g_accepts{0};
} // namespace

extern "C" int accept4(int fd, sockaddr *address, socklen_t *length, int flags)
{
    ++g_accepts;
    return int(syscall(SYS_accept4, fd, address, length, flags));
}

namespace {

// The process's descriptor table full, as far as a lowered soft limit goes, for the life
// of this object; the limit is restored after.
class FullDescriptorTable
{
public:
    FullDescriptorTable()
    {
        getrlimit(RLIMIT_NOFILE, &m_limit);
        const auto open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
        rlimit lowered = m_limit;
        lowered.rlim_cur = open + 8;
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
             fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
            m_fillers.push_back(fd);
        m_full = errno == EMFILE;
    }
    ~FullDescriptorTable()
    {
        for (const int fd : m_fillers)
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    bool isFull() const { return m_full; }

private:
    rlimit m_limit{};
    std::vector<int> m_fillers;
    bool m_full = false;
};

HttpRouter router()
{
    HttpRouter router;
    router.add("GET", "/ok",
               [](HttpRequest &) -> QCoro::Task<HttpResponse> { co_return HttpResponse::text(200, "ok"); });
    return router;
}

// Connects to the server before any event runs, so the connection waits in the server's
// queue, and starts TLS on it; false when it could not connect.
bool connectNow(RawTlsClient &client, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0 ||
        !client.socket().setSocketDescriptor(fd))
        return false;
    client.socket().startClientEncryption();
    return true;
}

} // namespace

class TestHttpStarvedListener : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitsWhileNoDescriptorIsFreeAndTakesTheConnectionAfter()
    {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
        // The sanitizers' runtime itself needs descriptors (a pipe for its memory checks,
        // a file for its report): with none left it reports the checks it cannot make.
        QSKIP("needs the process's descriptor table full, which the sanitizers' runtime cannot work with");
#endif
#endif
        const std::unique_ptr<HttpServer> server = startTestServer(router());
        RawTlsClient client;
        {
            QVERIFY(connectNow(client, server->port()));
            const FullDescriptorTable full;
            QVERIFY(full.isFull());
            g_accepts = 0;
            // A listener that tried again at every wake would call accept4 thousands of
            // times in this second; one that waits for a descriptor tries a few times.
            QTest::qWait(1000);
            QVERIFY2(g_accepts <= 20, qPrintable(QString::number(g_accepts) + " calls of accept4"));
            QVERIFY(!client.socket().isEncrypted());
        }
        QVERIFY(waitUntil([&] { return client.socket().isEncrypted(); }, 5000));
        client.send(rawRequest("GET", "/ok"));
        const std::optional<RawResponse> response = client.readResponse();
        QVERIFY(response);
        QCOMPARE(response->status, 200);
    }
};

QTEST_MAIN(TestHttpStarvedListener)
#include "tst_http_starved_listener.moc"
