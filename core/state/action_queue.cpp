#include "core/state/action_queue.h"

#include <QObject>

#include <utility>

namespace Glintpane {

ActionQueue::Turn::~Turn()
{
    if (m_queue)
        m_queue->release();
}

bool ActionQueue::Awaiter::await_ready() noexcept
{
    if (m_queue.m_busy)
        return false;
    m_queue.m_busy = true;
    return true;
}

void ActionQueue::Awaiter::await_suspend(std::coroutine_handle<> waiting)
{
    m_queue.m_waiting.push_back(waiting);
}

void ActionQueue::release()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The queue stays busy: the turn passes straight to the first waiting action.
    m_handedOver = m_waiting.front();
    m_waiting.pop_front();
    // The queue lives as long as its context, so the call never outlives it.
    if (m_context)
        QMetaObject::invokeMethod(
            m_context.data(), [this] { resumeHandedOver(); }, Qt::QueuedConnection);
}

bool ActionQueue::resumeHandedOver()
{
    if (!m_handedOver)
        return false;
    std::exchange(m_handedOver, {}).resume();
    return true;
}

} // namespace Glintpane
