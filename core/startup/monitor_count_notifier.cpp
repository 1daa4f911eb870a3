#include "core/startup/monitor_count_notifier.h"

#include "core/startup/startup_slots.h"

const NotifierSlot<MonitorCountNotifier> monitorCountProvider{"monitorCountProvider"};

std::optional<qint64> MonitorCountNotifier::init()
{
    return container().read(deviceRawInfoProvider).monitorCount;
}
