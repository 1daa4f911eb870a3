#pragma once

#include "core/logging/network_log_notifier.h"
#include "core/state/container.h"

extern const NotifierSlot<NetworkLogNotifier> networkLogProvider;
