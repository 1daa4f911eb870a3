#include "core/records/one_answer_channel.h"
#include "net/server/server_errors.h"
#include "net/server/server_service.h"
#include "support/await_task.h"
#include "support/server_test_fixture.h"

#include <QCoroTimer>
#include <QTest>

using namespace Glintpane;

using namespace std::chrono_literals;

class TestServerService : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerTestFixture> m_fixture;

    ServerService &service() { return m_fixture->server().service(); }

    void setSession(const QString &id)
    {
        service().context().update([id](std::optional<ServerState> state) {
            return state->copyWith({.session = ReceiveSessionState{.sessionId = id}});
        });
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServerTestFixture>();
        m_fixture->create();
        // A state without a server is enough for what is tested here.
        service().context().update(
            [](const std::optional<ServerState> &) { return ServerState{.alias = "Desk"}; });
    }

    void cleanup() { m_fixture.reset(); }

    // Steps run one after another in the order given, each seeing the session as the
    // steps before it left it, even when one of them failed.
    void serializedStepsTakeTurns()
    {
        QStringList seen;
        const auto sessionId = [](const std::optional<ReceiveSessionState> &session) {
            return session ? session->sessionId : QStringLiteral("none");
        };
        QCoro::Task<int> first =
            service().serialized<int>([&](std::optional<ReceiveSessionState> session) -> QCoro::Task<int> {
                seen.append("first saw " + sessionId(session));
                co_await QCoro::sleepFor(30ms); // the others must wait meanwhile
                setSession("s1");
                throw std::runtime_error("first failed");
            });
        QCoro::Task<int> second =
            service().serialized<int>([&](std::optional<ReceiveSessionState> session) -> QCoro::Task<int> {
                seen.append("second saw " + sessionId(session));
                setSession("s2");
                co_return 2;
            });
        QCoro::Task<void> third =
            service().serialized<void>([&](std::optional<ReceiveSessionState> session) -> QCoro::Task<void> {
                seen.append("third saw " + sessionId(session));
                co_return;
            });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(first)));
        QCOMPARE(awaitTask(std::move(second)), 2);
        awaitTask(std::move(third));
        QCOMPARE(seen, (QStringList{"first saw none", "second saw s1", "third saw s2"}));
    }

    void pendingPairingIsAnsweredOnce()
    {
        auto channel = std::make_shared<OneAnswerChannel>();
        service().setPendingPairing("f1", channel);
        QCOMPARE(service().context().state()->pairFingerprint, std::optional<QString>("f1"));
        QCOMPARE(service().context().state()->pairResponseHandler, channel);

        service().respondToPairRequest(true);
        service().respondToPairRequest(false);
        QCOMPARE(channel->result(), std::optional<bool>(true));

        service().clearPendingPairing(channel);
        QCOMPARE(service().context().state()->pairFingerprint, std::nullopt);
        QCOMPARE(service().context().state()->pairResponseHandler, nullptr);
        QCOMPARE(service().context().state()->alias, QStringLiteral("Desk"));
        QVERIFY(!service().pendingPairing());
        service().respondToPairRequest(false); // nothing pending: nothing happens
    }

    // A request that finished waiting clears only its own pairing, never one that a
    // later request set meanwhile.
    void clearingLeavesAnotherRequestsPairing()
    {
        auto first = std::make_shared<OneAnswerChannel>();
        auto second = std::make_shared<OneAnswerChannel>();
        service().setPendingPairing("f1", first);
        service().clearPendingPairing(first);
        service().setPendingPairing("f2", second);
        service().clearPendingPairing(first);
        QCOMPARE(service().context().state()->pairResponseHandler, second);
        service().respondToPairRequest(true);
        QCOMPARE(first->result(), std::nullopt);
        QCOMPARE(second->result(), std::optional<bool>(true));
    }

    void pendingPairingNeedsARunningServer()
    {
        service().context().update([](const std::optional<ServerState> &) { return std::nullopt; });
        QVERIFY_THROWS_EXCEPTION(ServerStoppedError,
                                 service().setPendingPairing("f1", std::make_shared<OneAnswerChannel>()));
        service().clearPendingPairing(nullptr);
        QCOMPARE(service().context().state(), std::nullopt);
    }

    // The user may answer while the server restarts; the answer still reaches the
    // request it belongs to, and the new server shows that pairing as pending.
    void pendingPairingOutlivesARestart()
    {
        auto channel = std::make_shared<OneAnswerChannel>();
        service().setPendingPairing("f1", channel);
        service().context().update([](const std::optional<ServerState> &) { return std::nullopt; });
        service().respondToPairRequest(true);
        QCOMPARE(channel->result(), std::optional<bool>(true));

        QVERIFY(m_fixture->start() != 0);
        QCOMPARE(service().context().state()->pairResponseHandler, channel);
        QCOMPARE(service().context().state()->pairFingerprint, std::optional<QString>("f1"));
        service().clearPendingPairing(channel);
        QCOMPARE(service().context().state()->pairResponseHandler, nullptr);
    }
};

QTEST_GUILESS_MAIN(TestServerService)
#include "tst_server_service.moc"
