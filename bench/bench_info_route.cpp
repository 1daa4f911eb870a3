// Requests per second of the peer server's "info" route (the real server, its route
// table, rate limiter and description) on loopback, kept alive and with a new TLS
// connection per request, against `openssl s_server -WWW` serving the same reply body in
// the same run. The rate limiter runs on a clock that moves a second per question, so
// that it always lets the request through. Run by hand inside a network namespace:
//   tests/run-in-netns.sh build/bench/bench_info_route [seconds per mode]
#include "support/https_bench.h"
#include "support/raw_tls_client.h"
#include "support/server_test_fixture.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 2.0;

    ServerTestFixture fixture;
    fixture.options.clock = [tick = std::chrono::steady_clock::time_point()]() mutable {
        return tick += std::chrono::seconds(1);
    };
    fixture.create();
    const quint16 ours = fixture.start();
    if (!ours) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const QByteArray get =
        "GET /korvel/remote/info?deviceId=0123456789abcdef0123456789abcdef01234567 HTTP/1.1\r\n"
        "host: 127.0.0.1\r\n\r\n";
    RawTlsClient first;
    first.connectTo(ours);
    first.send(get);
    const QByteArray body = first.readResponse().value_or(RawResponse{}).body;
    if (body.isEmpty()) {
        std::fprintf(stderr, "no description from the server\n");
        return 1;
    }

    OpensslStaticServer openssl(QStringLiteral("/korvel/remote/info"), body);
    if (!openssl.port()) {
        std::fprintf(stderr, "openssl s_server did not start\n");
        return 1;
    }
    const QByteArray getOnce = "GET /korvel/remote/info HTTP/1.0\r\n\r\n";

    const double oursKept = measureOnWorker([&] { return keptAliveRate(ours, get, body, seconds); });
    const double oursNew = measureOnWorker([&] { return newConnectionRate(ours, get, body, seconds); });
    const double theirsNew =
        measureOnWorker([&] { return newConnectionRate(openssl.port(), getOnce, body, seconds); });

    std::printf("\"info\" requests/s, %.1f s per mode, loopback, one client at a time\n", seconds);
    std::printf("  peer server, kept alive          %10.0f\n", oursKept);
    std::printf("  peer server, new TLS connection  %10.0f\n", oursNew);
    std::printf("  openssl s_server -WWW, new TLS   %10.0f  (it closes after every reply)\n", theirsNew);
    if (theirsNew > 0)
        std::printf("  ratio new-connection ours/openssl: %.2f; kept-alive ours/openssl new: %.2f\n",
                    oursNew / theirsNew, oursKept / theirsNew);
    return oursKept > 0 && oursNew > 0 && theirsNew > 0 ? 0 : 1;
}
