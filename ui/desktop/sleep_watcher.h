#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace Glintpane {

// The desktop's power events, each reported as a short text.
class SleepWatcher
{
public:
    using Handler = std::function<QCoro::Task<void>(const QString &event)>;

    static inline const QString kSleep = QStringLiteral("sleep");
    static inline const QString kWokeUp = QStringLiteral("woke_up");
    static inline const QString kTerminateApp = QStringLiteral("terminate_app");

    virtual ~SleepWatcher() = default;

    // Starts reporting events to `handler` for the rest of the run. Where the system
    // allows it, sleep and shutdown wait until the handler's task has finished.
    // A desktop without the event source is logged, not thrown.
    virtual void install(Handler handler) = 0;
};

} // namespace Glintpane
