#pragma once

#include "core/logging/loggers.h"
#include "net/discovery/completion_latch.h"

#include <QCoroTask>
#include <QList>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace Glintpane {

// Runs asynchronous jobs with at most `limit` at a time, in queue order, and hands each
// result to `onResult` as it arrives (in the order the jobs finish). Jobs report a
// failed probe as an absent result, never as an error, so one bad peer never stops a
// runner; a job that throws all the same is logged and counts as done without a
// result, so the runner still ends. After `cancel`, queued jobs are dropped and late
// results are not handed on.
// The runner keeps itself alive while its workers run.
class ScanRunnerBase
{
public:
    virtual ~ScanRunnerBase() = default;
    virtual void cancel() = 0;
};

template <typename T> class ScanRunner : public ScanRunnerBase
{
public:
    using Job = std::function<QCoro::Task<T>()>;

    static std::shared_ptr<ScanRunner> start(int limit, QList<Job> jobs, std::function<void(T)> onResult)
    {
        std::shared_ptr<ScanRunner> runner(new ScanRunner(std::move(onResult)));
        runner->m_queue.assign(jobs.begin(), jobs.end());
        const int workers = qMax(1, limit);
        while (!runner->m_queue.empty() && runner->m_running < workers && !runner->m_closed) {
            ++runner->m_running;
            runner->work(runner);
        }
        if (runner->m_running == 0)
            runner->close();
        return runner;
    }

    void cancel() override
    {
        m_cancelled = true;
        m_queue.clear();
        if (m_running == 0)
            close();
    }

    bool isClosed() const { return m_closed; }
    // Completes when the output closed: every job ran, or the runner was cancelled.
    QCoro::Task<void> finished()
    {
        const std::shared_ptr<CompletionLatch> latch = m_done;
        co_await latch->wait();
    }

private:
    explicit ScanRunner(std::function<void(T)> onResult)
        : m_onResult(std::move(onResult)), m_done(std::make_shared<CompletionLatch>())
    {
    }

    // `self` keeps the runner alive while this worker runs.
    QCoro::Task<void> work(std::shared_ptr<ScanRunner> self)
    {
        while (!m_queue.empty() && !m_cancelled) {
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            std::optional<T> result;
            try {
                QCoro::Task<T> pending = job();
                result.emplace(co_await std::move(pending));
            } catch (const std::exception &error) {
                Loggers::nearbyDevices().warning(QStringLiteral("A scan job failed"),
                                                 QString::fromUtf8(error.what()));
            } catch (...) {
                Loggers::nearbyDevices().warning(QStringLiteral("A scan job failed"),
                                                 QStringLiteral("unknown error"));
            }
            if (m_cancelled || m_closed)
                break;
            if (result)
                m_onResult(std::move(*result));
        }
        if (--m_running == 0)
            close();
        (void)self;
    }

    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        m_done->finish();
    }

    std::function<void(T)> m_onResult;
    std::deque<Job> m_queue;
    int m_running = 0;
    bool m_cancelled = false;
    bool m_closed = false;
    std::shared_ptr<CompletionLatch> m_done;
};

} // namespace Glintpane
