// Requests per second of a small GET route of our HTTPS server on loopback, kept alive and
// with a new TLS connection per request, against `openssl s_server -WWW` serving the same
// bytes in the same run. Run by hand: build/bench/bench_http_server [seconds per mode]
#include "net/http/http_server.h"
#include "support/https_bench.h"
#include "support/test_identity.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Glintpane;

namespace {

const QByteArray kInfo = R"({"alias":"Bench","deviceModel":"Linux","deviceType":"linux",)"
                         R"("fingerprint":"0123456789abcdef0123456789abcdef01234567","port":41283,)"
                         R"("version":"G10","monitorCount":1})";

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

    OpensslStaticServer openssl(QStringLiteral("/korvel/remote/info"), kInfo);
    if (!openssl.port()) {
        std::fprintf(stderr, "openssl s_server did not start\n");
        return 1;
    }

    const QByteArray get = "GET /korvel/remote/info HTTP/1.1\r\nhost: 127.0.0.1\r\n\r\n";
    const QByteArray getOnce = "GET /korvel/remote/info HTTP/1.0\r\n\r\n";
    const double oursKept = measureOnWorker([&] { return keptAliveRate(ours, get, kInfo, seconds); });
    const double oursNew = measureOnWorker([&] { return newConnectionRate(ours, get, kInfo, seconds); });
    const double theirsNew =
        measureOnWorker([&] { return newConnectionRate(openssl.port(), getOnce, kInfo, seconds); });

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
