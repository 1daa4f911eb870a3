#pragma once

#include "core/state/container.h"
#include "net/server/server_hooks.h"

// The parts of the server that others provide; empty until the application gives them,
// usually with serverHooksProvider.overrideWithBuilder(...) so that they can reach the
// container. Like every value slot it is made on first use (the first server start).
extern const ValueSlot<ServerHooks> serverHooksProvider;
