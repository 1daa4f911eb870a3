#include "net/server/server_hooks.h"

const ValueSlot<ServerHooks> serverHooksProvider{"serverHooksProvider",
                                                 [](Container &) { return ServerHooks{}; }};
