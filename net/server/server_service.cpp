#include "net/server/server_service.h"

#include "core/logging/network_log_provider.h"
#include "core/records/one_answer_channel.h"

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
    m_context.update([&](const std::optional<ServerState> &) {
        return state.copyWith({.pairFingerprint = fingerprint, .pairResponseHandler = std::move(channel)});
    });
}

void ServerService::clearPendingPairing()
{
    m_context.update([](std::optional<ServerState> state) -> std::optional<ServerState> {
        if (!state)
            return std::nullopt;
        return state->copyWith({.pairFingerprint = std::nullopt, .pairResponseHandler = nullptr});
    });
}

void ServerService::respondToPairRequest(bool approved)
{
    const std::optional<ServerState> state = m_context.state();
    if (state && state->pairResponseHandler && !state->pairResponseHandler->result())
        state->pairResponseHandler->answer(approved);
}
