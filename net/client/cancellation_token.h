#pragma once

#include <QObject>

#include <memory>

// Emits once when the calls that share a token are to stop.
class CancellationSignal : public QObject
{
    Q_OBJECT

signals:
    void cancelled();
};

// A shared handle by which the owner of several peer calls (an upload session) ends
// them all; copies refer to the same state. A default token is never cancelled.
class CancellationToken
{
public:
    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    const CancellationSignal *notifier() const;

    bool operator==(const CancellationToken &) const = default;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
