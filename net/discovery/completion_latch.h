#pragma once

#include <QCoroTask>
#include <QObject>

namespace Glintpane {

// Lets later callers wait for an operation that is already under way (single-flight
// starts and verifications). Holders keep it in a shared pointer while they wait.
class CompletionLatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void finish();
    bool isFinished() const { return m_finished; }
    // Completes once `finish` was called (at once when it already was).
    QCoro::Task<void> wait();

Q_SIGNALS:
    void finished();

private:
    bool m_finished = false;
};

} // namespace Glintpane
