#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace Glintpane {

class AutostartService;

// After every start the entry follows the "autostart" setting, read when the delay
// has passed. Nothing happens when `context` is gone by then.
void scheduleAutostartSync(AutostartService &service, std::function<bool()> autostartSetting,
                           QObject *context, std::chrono::milliseconds delay = std::chrono::seconds(2));

} // namespace Glintpane
