#pragma once

#include "core/records/receive_session_state.h"
#include "core/state/action_queue.h"
#include "net/server/peer_rate_limiters.h"
#include "net/server/server_context.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

class OneAnswerChannel;

// What every route shares, made once per server notifier and kept across restarts (so a
// restart does not refill anyone's rate-limit budget): the context, the per-sender rate
// limiters, the one chain through which every change of the receive session runs, and
// the pending pairing's answer.
class ServerService : public QObject
{
public:
    ServerService(ServerNotifier &notifier, const RateLimiter::Clock &clock);

    ServerContext &context() { return m_context; }
    Container &container() const { return m_context.container(); }
    PeerRateLimiters &limiters() { return m_limiters; }

    // Appends a "[TCP] ..." line to the network log.
    void addLog(const QString &line) const;

    // Runs the step after every step given before it has finished, failed ones
    // included, with the receive session as it is when the step starts. The step's
    // result or failure reaches the caller.
    template <typename T>
    QCoro::Task<T> serialized(std::function<QCoro::Task<T>(std::optional<ReceiveSessionState>)> step)
    {
        const ActionQueue::Turn turn = co_await m_chain.nextTurn();
        std::optional<ReceiveSessionState> session = currentSession();
        co_return co_await step(std::move(session));
    }

    // The one pairing request that waits for the user: its requester's fingerprint and
    // the channel of the user's answer. The server state shows it, but the service keeps
    // it, so that a server started while it waits shows it too until the request has
    // ended (a restart drops the request's connection, which withdraws it), and no later
    // request can take the answer that the user meant for it.
    struct PendingPairing
    {
        QString fingerprint;
        std::shared_ptr<OneAnswerChannel> channel;
    };

    const std::optional<PendingPairing> &pendingPairing() const { return m_pendingPairing; }
    // Setting fails while the server is stopped.
    void setPendingPairing(const QString &fingerprint, std::shared_ptr<OneAnswerChannel> channel);
    // Clears the pending pairing only when it is still the one of this channel.
    void clearPendingPairing(const std::shared_ptr<OneAnswerChannel> &channel);
    // Hands the user's answer to the pending pairing, once; nothing when none waits. It
    // reaches its request also while the server restarts. True when the answer was taken.
    bool respondToPairRequest(bool approved);
    // A newly started server's state, showing the pairing that still waits.
    ServerState withPendingPairing(ServerState started) const;

private:
    std::optional<ReceiveSessionState> currentSession() const;

    ServerContext m_context;
    PeerRateLimiters m_limiters;
    ActionQueue m_chain;
    std::optional<PendingPairing> m_pendingPairing;
};

} // namespace Glintpane
