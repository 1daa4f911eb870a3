#include "net/server/server_service.h"

#include "core/logging/network_log_notifier.h"
#include "core/records/one_answer_channel.h"

namespace Glintpane {

ServerService::ServerService(ServerNotifier &notifier, const RateLimiter::Clock &clock)
    : m_context(notifier), m_limiters(clock), m_chain(this)
{
}

void ServerService::addLog(const QString &line) const
{
    container().notifier(networkLogProvider).addLog(line);
}

std::optional<ReceiveSessionState> ServerService::currentSession() const
{
    const std::optional<ServerState> state = m_context.state();
    return state ? state->session : std::nullopt;
}

void ServerService::setPendingPairing(const QString &fingerprint, std::shared_ptr<OneAnswerChannel> channel)
{
    const ServerState state = m_context.stateOrFail();
    m_pendingPairing = PendingPairing{fingerprint, std::move(channel)};
    m_context.update([&](const std::optional<ServerState> &) { return withPendingPairing(state); });
}

void ServerService::clearPendingPairing(const std::shared_ptr<OneAnswerChannel> &channel)
{
    if (!m_pendingPairing || m_pendingPairing->channel != channel)
        return;
    m_pendingPairing.reset();
    m_context.update([&](std::optional<ServerState> state) -> std::optional<ServerState> {
        if (!state || state->pairResponseHandler != channel)
            return state;
        return state->copyWith({.pairFingerprint = std::nullopt, .pairResponseHandler = nullptr});
    });
}

bool ServerService::respondToPairRequest(bool approved)
{
    if (!m_pendingPairing || m_pendingPairing->channel->result())
        return false;
    m_pendingPairing->channel->answer(approved);
    return true;
}

ServerState ServerService::withPendingPairing(ServerState started) const
{
    if (!m_pendingPairing)
        return started;
    return started.copyWith(
        {.pairFingerprint = m_pendingPairing->fingerprint, .pairResponseHandler = m_pendingPairing->channel});
}

} // namespace Glintpane
