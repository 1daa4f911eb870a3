#pragma once

#include <QCoroTask>

#include <memory>

namespace Glintpane {

class CompletionLatch;

// One run of an operation at a time: while a run is under way, later callers wait for
// it (`wait`) instead of starting another. The run's slot outlives its owner, so a run
// that ends after the owner is gone touches nothing of it.
class SingleFlight
{
public:
    SingleFlight();

    bool isRunning() const { return *m_slot != nullptr; }
    // Completes when the run under way has ended (at once without one).
    QCoro::Task<void> wait() const;
    // Marks `task` (already started) as the run under way until it ends; its failure
    // is passed on.
    QCoro::Task<void> run(QCoro::Task<void> task);
    // Forgets the run under way; its waiters still hear of its end.
    void forget();

private:
    std::shared_ptr<std::shared_ptr<CompletionLatch>> m_slot;
};

} // namespace Glintpane
