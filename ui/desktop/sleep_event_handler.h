#pragma once

#include "ui/desktop/async_action.h"
#include "ui/desktop/sleep_watcher.h"

#include <functional>
#include <optional>

namespace Glintpane {

// What this device does on the desktop's power events: before sleep and before the
// system ends the application it tells the local network that it leaves; after
// waking it re-checks the nearby devices. The server and discovery keep running.
class SleepEventHandler
{
public:
    // `endApplication` defaults to leaving the event loop with exit code 0.
    SleepEventHandler(AsyncAction announceExit, AsyncAction quickScan,
                      std::function<void()> endApplication = {});

    // Texts are compared exactly; any other text, or none, does nothing.
    QCoro::Task<void> onSleepEvent(std::optional<QString> event);

    // The handler to install on a SleepWatcher; it refers to this object.
    SleepWatcher::Handler handler();

private:
    AsyncAction m_announceExit;
    AsyncAction m_quickScan;
    std::function<void()> m_endApplication;
};

} // namespace Glintpane
