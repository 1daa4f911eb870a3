#pragma once

#include "core/services/user_interface_services.h"
#include "core/state/container.h"

#include <memory>

// The user-interface services; the user interface gives its own at creation, and
// without it nothing is shown (SilentUserInterfaceServices).
extern const ValueSlot<std::shared_ptr<UserInterfaceServices>> uiServicesProvider;
