#pragma once

#include "core/state/container.h"
#include "core/transfers/progress_notifier.h"

extern const ListenableSlot<ProgressNotifier> progressProvider;
