#include "net/discovery/completion_latch.h"

#include <QCoroSignal>

namespace Glintpane {

void CompletionLatch::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished();
}

QCoro::Task<void> CompletionLatch::wait()
{
    if (m_finished)
        co_return;
    co_await qCoro(this, &CompletionLatch::finished);
}

} // namespace Glintpane
