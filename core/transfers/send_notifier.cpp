#include "core/transfers/send_notifier.h"

#include "core/records/cancel_token.h"
#include "core/transfers/progress_notifier.h"

namespace Glintpane {

void SendNotifier::putSession(const SendSessionState &session)
{
    QMap<QString, SendSessionState> next = state();
    next.insert(session.sessionId, session);
    setState(std::move(next));
}

void SendNotifier::updateSessionEntry(const QString &sessionId, const Update &update)
{
    const auto current = state().constFind(sessionId);
    if (current == state().constEnd())
        return;
    std::optional<SendSessionState> changed = update(*current);
    if (!changed)
        return;
    QMap<QString, SendSessionState> next = state();
    next.insert(sessionId, std::move(*changed));
    setState(std::move(next));
}

bool SendNotifier::isSending(const QString &sessionId) const
{
    const auto session = state().constFind(sessionId);
    return session != state().constEnd() && session->status == SessionStatus::sending &&
           session->cancelToken && !session->cancelToken->isCancelled();
}

void SendNotifier::removeSession(const QString &sessionId)
{
    container().read(progressProvider).removeSessionProgress(sessionId);
    if (!state().contains(sessionId))
        return;
    QMap<QString, SendSessionState> next = state();
    next.remove(sessionId);
    setState(std::move(next));
}

const NotifierSlot<SendNotifier> sendProvider{"sendProvider"};

} // namespace Glintpane
