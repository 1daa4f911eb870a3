#pragma once

#include "ui/desktop/sleep_watcher.h"

using namespace Glintpane;

// Power events on demand: `deliver` hands one event text to the installed handler.
class FakeSleepWatcher : public SleepWatcher
{
public:
    Handler handler;

    void install(Handler h) override { handler = std::move(h); }

    QCoro::Task<void> deliver(const QString &event)
    {
        if (handler)
            co_await handler(event);
    }
};
