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
    int unansweredHellos = 0;                // the first ones find no one (a peer too busy to answer)
    std::optional<Device> listedDuringPause; // the peer's own "hello" lists it meanwhile
    QList<std::chrono::milliseconds> pauses;
    int retries = 9; // how many more attempts the address may cost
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
            .pause = [this](std::chrono::milliseconds pause) { return wait(pause); },
            .mayRetry = [this](const QString &) { return retries-- > 0; },
        };
    }

    QCoro::Task<void> wait(std::chrono::milliseconds pause)
    {
        pauses.append(pause);
        now += pause;
        if (const std::optional<Device> device = std::exchange(listedDuringPause, std::nullopt))
            listed.insert(device->ip, *device);
        co_return;
    }

    QCoro::Task<std::optional<Device>> hello(QString ip, quint16 port)
    {
        ++hellos;
        if (hellos <= unansweredHellos)
            co_return std::nullopt;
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

    void unansweredHelloIsTriedAgainWhenAsked_data()
    {
        QTest::addColumn<EndpointVerifier::Attempts>("attempts");
        QTest::addColumn<int>("unanswered");
        QTest::addColumn<bool>("listedMeanwhile");
        QTest::addColumn<int>("retries");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("hellos");
        QTest::addColumn<int>("pauses");

        using enum EndpointVerifier::Attempts;
        QTest::newRow("answered at once") << retried << 0 << false << 9 << true << 1 << 0;
        QTest::newRow("answered the second time") << retried << 1 << false << 9 << true << 2 << 1;
        QTest::newRow("answered the last time") << retried << 2 << false << 9 << true << 3 << 2;
        QTest::newRow("never answered") << retried << 3 << false << 9 << false << 3 << 2;
        QTest::newRow("listed by another way meanwhile") << retried << 1 << true << 9 << true << 1 << 1;
        // The address has used up what it may cost: the retry that would exceed it waits
        // but is not sent.
        QTest::newRow("out of admissions") << retried << 3 << false << 1 << false << 2 << 2;
        QTest::newRow("asked once") << once << 1 << false << 9 << false << 1 << 0;
    }

    void unansweredHelloIsTriedAgainWhenAsked()
    {
        QFETCH(EndpointVerifier::Attempts, attempts);
        QFETCH(int, unanswered);
        QFETCH(bool, listedMeanwhile);
        QFETCH(int, retries);
        QFETCH(bool, found);
        QFETCH(int, hellos);
        QFETCH(int, pauses);

        Network net;
        net.answering.insert("10.0.0.1:41283", peer("10.0.0.1", "aa"));
        net.unansweredHellos = unanswered;
        net.retries = retries;
        if (listedMeanwhile)
            net.listedDuringPause = peer("10.0.0.1", "aa");
        EndpointVerifier verifier(net.hooks());
        const std::optional<Device> device =
            awaitTask(verifier.verify("10.0.0.1", 41283, QStringLiteral("aa"), attempts));
        QCOMPARE(device.has_value(), found);
        if (device)
            QCOMPARE(device->fingerprint, QStringLiteral("aa"));
        QCOMPARE(net.hellos, hellos);
        QCOMPARE(net.pauses, QList(EndpointVerifier::kRetryPauses.begin(),
                                   EndpointVerifier::kRetryPauses.begin() + pauses));
        // The verification counts from its last attempt: a listed device is not asked again
        // at once.
        if (found) {
            QVERIFY(awaitTask(verifier.verify("10.0.0.1", 41283, QStringLiteral("aa"), attempts)));
            QCOMPARE(net.hellos, hellos);
        }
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
