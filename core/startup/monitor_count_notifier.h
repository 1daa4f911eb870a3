#pragma once

#include "core/state/container.h"
#include "core/state/notifier.h"

#include <QtGlobal>

#include <optional>

namespace Glintpane {

// How many monitors this device offers for capture now: the count that start-up read
// (deviceRawInfoProvider) until the screens change, then what the application's screen
// watcher counts. Nothing where the platform has no monitors to offer.
class MonitorCountNotifier : public Notifier<std::optional<qint64>>
{
public:
    std::optional<qint64> init() override;

    void follow(std::optional<qint64> count) { setState(count); }
};

extern const NotifierSlot<MonitorCountNotifier> monitorCountProvider;

} // namespace Glintpane
