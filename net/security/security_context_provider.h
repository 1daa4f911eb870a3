#pragma once

#include "core/state/notifier.h"
#include "core/state/notifier_slot.h"
#include "net/security/security_context_notifier.h"

extern const ActionSlot<SecurityContextNotifier> securityContextProvider;
