#include "core/startup/monitor_count_notifier.h"

#include "core/startup/startup_slots.h"

namespace Glintpane {

const NotifierSlot<MonitorCountNotifier> monitorCountProvider{"monitorCountProvider"};

std::optional<qint64> MonitorCountNotifier::init()
{
    return container().read(deviceRawInfoProvider).monitorCount;
}

} // namespace Glintpane
