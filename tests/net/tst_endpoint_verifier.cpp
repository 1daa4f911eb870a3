// moc cannot parse <concepts> when it is the first standard header that it meets.
#include <QTest>

#include "net/discovery/completion_latch.h"
#include "net/nearby/endpoint_verifier.h"
#include "support/await_task.h"

#include <QHash>

#include <vector>

using namespace Glintpane;

using namespace std::chrono_literals;

namespace {

Device peer(const QString &ip, const QString &fingerprint, int port = 41283)
{
    return Device{.ip = ip, .port = port, .fingerprint = fingerprint, .alias = QStringLiteral("Peer")};
}

// The list and the network as the verifier sees them: "hello" lists the device that
// answers; the gate, when set, holds every "hello" until it is opened.
struct Network
{
    NearbyTime now = NearbyTime(1'000s);
    QHash<QString, Device> listed;
    QHash<QString, Device> answering; // by "ip:port"
    bool throws = false;
    int hellos = 0;
    std::shared_ptr<CompletionLatch> gate;
    QStringList log;

    EndpointVerifier::Hooks hooks()
    {
        return {
            .now = [this] { return now; },
            .listedAt = [this](const QString &ip) -> std::optional<Device> {
                if (!listed.contains(ip))
                    return std::nullopt;
                return listed.value(ip);
            },
            .hello = [this](QString ip, quint16 port, std::optional<QString>) { return hello(ip, port); },
            .log = [this](const QString &line) { log.append(line); },
        };
    }

    QCoro::Task<std::optional<Device>> hello(QString ip, quint16 port)
    {
        ++hellos;
        if (gate)
            co_await gate->wait();
        if (throws)
            throw std::runtime_error("connection refused");
        const QString key = ip + QLatin1Char(':') + QString::number(port);
        if (!answering.contains(key))
            co_return std::nullopt;
        listed.insert(ip, answering.value(key));
        co_return answering.value(key);
    }
};

} // namespace

class TestEndpointVerifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneHelloPerEndpointAtATime()
    {
        Network net;
        net.answering.insert("10.0.0.1:41283", peer("10.0.0.1", "aa"));
        net.gate = std::make_shared<CompletionLatch>();
        EndpointVerifier verifier(net.hooks());
        std::vector<QCoro::Task<std::optional<Device>>> waiting;
        waiting.push_back(verifier.verify("10.0.0.1", 41283, QStringLiteral("aa")));
        waiting.push_back(verifier.verify("10.0.0.1", 41283, QStringLiteral("AA")));
        waiting.push_back(verifier.verify("10.0.0.1", 41283, QStringLiteral("bb")));
        net.gate->finish();
        QCOMPARE(awaitTask(std::move(waiting[0]))->fingerprint, QStringLiteral("aa"));
        QCOMPARE(awaitTask(std::move(waiting[1]))->fingerprint, QStringLiteral("aa"));
        // A waiter that announced another fingerprint gets nothing, and the log says why.
        QVERIFY(!awaitTask(std::move(waiting[2])));
        QCOMPARE(net.hellos, 1);
        QCOMPARE(net.log, QStringList{"[TCP] Ignored cached device fingerprint mismatch from 10.0.0.1: "
                                      "expected bb, got aa"});
    }

    void listedEndpointIsNotAskedAgainWithinTheWindow()
    {
        Network net;
        net.answering.insert("10.0.0.1:41283", peer("10.0.0.1", "aa"));
        EndpointVerifier verifier(net.hooks());
        QVERIFY(awaitTask(verifier.verify("10.0.0.1", 41283, QStringLiteral("aa"))));
        net.now += EndpointVerifier::kWindow - 1ms;
        QVERIFY(awaitTask(verifier.verify("10.0.0.1", 41283, QStringLiteral("aa"))));
        QCOMPARE(net.hellos, 1);
        // Another port of the same address is another endpoint.
        QVERIFY(!awaitTask(verifier.verify("10.0.0.1", 41999, QStringLiteral("aa"))));
        QCOMPARE(net.hellos, 2);
        net.now += 1ms;
        QVERIFY(awaitTask(verifier.verify("10.0.0.1", 41283, QStringLiteral("aa"))));
        QCOMPARE(net.hellos, 3);
        QCOMPARE(verifier.rememberedEndpoints(), 2);
    }

    void unlistedOrFailedEndpointIsAskedEachTime()
    {
        Network net;
        EndpointVerifier verifier(net.hooks());
        QVERIFY(!awaitTask(verifier.verify("10.0.0.5", 41283, QStringLiteral("ee"))));
        QVERIFY(!awaitTask(verifier.verify("10.0.0.5", 41283, QStringLiteral("ee"))));
        QCOMPARE(net.hellos, 2);
        net.throws = true;
        QVERIFY(!awaitTask(verifier.verify("10.0.0.5", 41283, QStringLiteral("ee"))));
        net.throws = false;
        net.answering.insert("10.0.0.5:41283", peer("10.0.0.5", "ee"));
        QCOMPARE(awaitTask(verifier.verify("10.0.0.5", 41283, QStringLiteral("ee")))->ip,
                 QStringLiteral("10.0.0.5"));
        QCOMPARE(net.hellos, 4);
    }

    void waitersOfAVerifierThatIsGoneGetNothing()
    {
        Network net;
        net.answering.insert("10.0.0.1:41283", peer("10.0.0.1", "aa"));
        net.gate = std::make_shared<CompletionLatch>();
        auto verifier = std::make_unique<EndpointVerifier>(net.hooks());
        auto first = verifier->verify("10.0.0.1", 41283, QStringLiteral("aa"));
        auto second = verifier->verify("10.0.0.1", 41283, QStringLiteral("aa"));
        verifier.reset();
        net.gate->finish();
        QVERIFY(awaitTask(std::move(first)));
        QVERIFY(!awaitTask(std::move(second)));
    }
};

QTEST_GUILESS_MAIN(TestEndpointVerifier)
#include "tst_endpoint_verifier.moc"
