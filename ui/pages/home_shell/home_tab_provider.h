#pragma once

#include "core/state/container.h"
#include "ui/pages/home_shell/home_tab_notifier.h"

extern const ActionSlot<HomeTabNotifier> homeTabProvider;
