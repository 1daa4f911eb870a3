#pragma once

#include <QObject>

// Holds a coroutine (a handler, an action) at `co_await qCoro(&gate, &Gate::opened)`
// until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};
