#pragma once

#include <QPointer>

#include <coroutine>
#include <deque>

class QObject;

namespace Glintpane {

// Lets the asynchronous actions of one slot run one after another, in the order in
// which they were dispatched. Each action reads the state only when its turn comes, so
// two overlapping actions on a list never build on the same old list and lose one
// change. A reduce must therefore never await another dispatch to its own slot.
class ActionQueue
{
public:
    // Held while an action runs; handing it back lets the next action start.
    class Turn
    {
    public:
        explicit Turn(ActionQueue *queue) : m_queue(queue) {}
        Turn(Turn &&other) noexcept : m_queue(other.m_queue) { other.m_queue = nullptr; }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        Turn &operator=(Turn &&) = delete;
        ~Turn();

    private:
        ActionQueue *m_queue;
    };

    class Awaiter
    {
    public:
        explicit Awaiter(ActionQueue &queue) : m_queue(queue) {}
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        Turn await_resume() noexcept { return Turn(&m_queue); }

    private:
        ActionQueue &m_queue;
    };

    // `context` is the object that holds the queue; the next action is resumed from
    // the event loop on that object, never from inside the one that just finished.
    explicit ActionQueue(QObject *context) : m_context(context) {}
    ActionQueue(const ActionQueue &) = delete;
    ActionQueue &operator=(const ActionQueue &) = delete;

    // co_await queue.nextTurn() gives the Turn once every earlier action has finished.
    Awaiter nextTurn() { return Awaiter(*this); }

    // Starts the action whose turn has come at once rather than from the event loop,
    // which may not run again (the owner going away); true when there was one.
    bool resumeHandedOver();

private:
    void release();

    QPointer<QObject> m_context;
    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
    std::coroutine_handle<> m_handedOver;
};

} // namespace Glintpane
