#pragma once

#include "core/state/container.h"
#include "ui/pages/home_shell/home_tab_notifier.h"

namespace Glintpane {

extern const ActionSlot<HomeTabNotifier> homeTabProvider;

} // namespace Glintpane
