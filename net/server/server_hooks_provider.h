#pragma once

#include "core/state/container.h"
#include "net/server/server_hooks.h"

// The parts of the server that others provide; empty until the application gives them.
extern const ValueSlot<ServerHooks> serverHooksProvider;
