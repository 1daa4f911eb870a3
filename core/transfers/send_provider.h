#pragma once

#include "core/state/container.h"
#include "core/transfers/send_notifier.h"

extern const NotifierSlot<SendNotifier> sendProvider;
