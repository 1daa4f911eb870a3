#include "core/transfers/progress_notifier.h"

namespace Glintpane {

void ProgressNotifier::setProgress(const SessionId &sessionId, const FileId &fileId, double fraction)
{
    m_progress[sessionId.text][fileId] = fraction;
    Q_EMIT changed();
}

std::optional<double> ProgressNotifier::progress(const SessionId &sessionId, const FileId &fileId) const
{
    const auto session = m_progress.constFind(sessionId.text);
    if (session == m_progress.constEnd())
        return std::nullopt;
    const auto file = session->constFind(fileId);
    if (file == session->constEnd())
        return std::nullopt;
    return *file;
}

void ProgressNotifier::removeSessionProgress(const QString &sessionId)
{
    if (m_progress.remove(sessionId))
        Q_EMIT changed();
}

const ListenableSlot<ProgressNotifier> progressProvider{"progressProvider"};

} // namespace Glintpane
