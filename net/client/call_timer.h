#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace Glintpane {

// A single-shot timer for one phase of a peer call. Takes spans beyond the range of
// a plain timer (the request client waits up to 30 days) by re-arming in steps.
class CallTimer : public QObject
{
    Q_OBJECT

public:
    explicit CallTimer(QObject *parent = nullptr);

    void start(std::chrono::milliseconds span);
    void stop();
    bool isActive() const { return m_timer.isActive(); }

Q_SIGNALS:
    void expired();

private:
    void arm();

    QTimer m_timer;
    QDeadlineTimer m_deadline;
};

} // namespace Glintpane
