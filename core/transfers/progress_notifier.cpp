#include "core/transfers/progress_notifier.h"

namespace Glintpane {

void ProgressNotifier::setProgress(const QString &fileId, const QString &sessionId, double fraction)
{
    m_progress[sessionId][fileId] = fraction;
    Q_EMIT changed();
}

std::optional<double> ProgressNotifier::progress(const QString &sessionId, const QString &fileId) const
{
    const auto session = m_progress.constFind(sessionId);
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
