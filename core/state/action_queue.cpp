#include "core/state/action_queue.h"

#include <QObject>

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
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    if (m_context)
        QMetaObject::invokeMethod(
            m_context.data(), [next] { next.resume(); }, Qt::QueuedConnection);
}
