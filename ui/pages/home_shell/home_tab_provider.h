#pragma once

#include "core/state/container.h"
#include "ui/viewmodels/home_tab_notifier.h"

extern const ActionSlot<HomeTabNotifier> homeTabProvider;
