#include "net/discovery/single_flight.h"

#include "net/discovery/completion_latch.h"

namespace Glintpane {

SingleFlight::SingleFlight() : m_slot(std::make_shared<std::shared_ptr<CompletionLatch>>())
{
}

QCoro::Task<void> SingleFlight::wait() const
{
    if (const std::shared_ptr<CompletionLatch> running = *m_slot)
        co_await running->wait();
}

QCoro::Task<void> SingleFlight::run(QCoro::Task<void> task)
{
    const auto slot = m_slot;
    const auto latch = std::make_shared<CompletionLatch>();
    *slot = latch;
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (*slot == latch)
        slot->reset();
    latch->finish();
    if (failure)
        std::rethrow_exception(failure);
}

void SingleFlight::forget()
{
    m_slot->reset();
}

} // namespace Glintpane
